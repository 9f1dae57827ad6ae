-- One headless Ardour session that switches its plug-ins off and on between
-- exports, run by `ardour7-lua` (see scripts/ardour-reactivate.sh):
--
--   NQ_SESSION_DIR=/tmp/s NQ_PLUGIN=vst3 NQ_INSTANCES=6 NQ_ROUNDS=4 ardour7-lua reactivate-session.lua
--
-- NQ_PLUGIN: "vst3" (NQ-Vantor), "lv2" (x42's fil4 as the control) or "none";
-- NQ_EXPORT and NQ_SWITCH below choose how a round exports and switches.
-- Each round exports NQ_EXPORT_SECONDS of the session, deactivates every
-- plug-in, activates them again and exports once more; then the session is
-- saved and closed and the interpreter quits. Every step is printed (and
-- flushed) before it runs, so a hung session's log ends at the step it hangs
-- in.

local dir = assert (os.getenv ("NQ_SESSION_DIR"), "NQ_SESSION_DIR not set")
local kind = os.getenv ("NQ_PLUGIN") or "vst3"
local instances = tonumber (os.getenv ("NQ_INSTANCES") or "6")
local rounds = tonumber (os.getenv ("NQ_ROUNDS") or "4")
local seconds = tonumber (os.getenv ("NQ_EXPORT_SECONDS") or "2")
local settleUs = tonumber (os.getenv ("NQ_SETTLE_MS") or "500") * 1000
local rate = 48000
local wavPreset = os.getenv ("NQ_EXPORT_PRESET") or "6e2b9d3a-0d4e-4b8c-9a51-6a7f3c1e5b20" -- 32-bit float WAV without analysis (see the runner)

local function step (text)
	io.stdout:write (os.date ("!%H:%M:%S "), text, "\n")
	io.stdout:flush ()
end

step ("engine")
if os.getenv ("NQ_DSP_THREADS") then
	ARDOUR.config ():set_processor_usage (tonumber (os.getenv ("NQ_DSP_THREADS")))
end
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (AudioEngine:start (false) == 0, "the dummy engine did not start")

step ("create session")
local s = create_session (dir, "reactivate", rate)
assert (s, "no session")

local function newPlugin ()
	if kind == "vst3" then
		return ARDOUR.LuaAPI.new_plugin (s, "NQ-Vantor", ARDOUR.PluginType.VST3, "")
	end
	return ARDOUR.LuaAPI.new_plugin (s, "http://gareus.org/oss/lv2/fil4#stereo", ARDOUR.PluginType.LV2, "")
end

-- One instance per stereo track. The script keeps no reference to them, so
-- that the session, not the interpreter, decides when they are destroyed.
for i = 1, instances do
	local t = s:new_audio_track (2, 2, nil, 1, "Audio " .. i, ARDOUR.PresentationInfo.max_order,
	                             ARDOUR.TrackMode.Normal, true, true):front ()
	if kind ~= "none" then
		local p = newPlugin ()
		assert (not p:isnil (), "plug-in not found: " .. kind)
		assert (t:add_processor_by_index (p, 0, nil, true) == 0, "plug-in not added")
	end
end

local function forEachPlugin (f)
	local count = 0
	for r in s:get_routes ():iter () do
		local i = 0
		while true do
			local p = r:nth_plugin (i)
			if p:isnil () then
				break
			end
			f (p)
			count = count + 1
			i = i + 1
		end
	end
	return count
end
step ("tracks: " .. instances .. ", plug-ins: " .. forEachPlugin (function () end) .. " (" .. kind .. ")")
collectgarbage ()
s:save_state ("", false, false, false, false, false)

-- "export": Ardour's own exporter (freewheeling). Ardour 7.3's exporter
-- corrupts its heap now and then in headless sessions with or without
-- plug-ins (freed twice when the export graph is torn down in the process
-- thread), so "roll" (the default) plays the same range in real time
-- instead: the plug-ins process the same blocks, and the session's threads
-- (process, butler, the plug-ins' own) run as in an export.
local mode = os.getenv ("NQ_EXPORT") or "roll"
local exports = 0
local function export (name)
	step (mode .. " " .. name)
	if mode == "export" then
		local e = s:simple_export ()
		e:set_folder (dir .. "/export")
		assert (e:set_preset (wavPreset), "no WAV export preset")
		e:set_name (name)
		e:set_range (0, seconds * rate)
		assert (e:run_export (), "export " .. name .. " failed")
		e = nil
		collectgarbage ()
	else
		s:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
		ARDOUR.LuaAPI.usleep (100000)
		s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
		ARDOUR.LuaAPI.usleep (seconds * 1000000)
		assert (s:transport_rolling (), "the transport did not roll")
		s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
		ARDOUR.LuaAPI.usleep (100000)
	end
	ARDOUR.LuaAPI.usleep (settleUs)
	exports = exports + 1
end

-- "activate" (the default) switches each plug-in's processor off and on,
-- as the mixer strip's "Deactivate"/"Activate" do; "enable" goes through
-- the insert's enable switch, which Ardour turns into the plug-in's own
-- bypass parameter where it has one.
local switch = os.getenv ("NQ_SWITCH") or "activate"
local function switchAll (on)
	forEachPlugin (function (p)
		if switch == "enable" then
			p:to_insert ():enable (on)
		elseif on then
			p:activate ()
		else
			p:deactivate ()
		end
	end)
	collectgarbage ()
end

for round = 1, rounds do
	export ("round" .. round .. "a")
	step ("deactivate " .. round)
	switchAll (false)
	ARDOUR.LuaAPI.usleep (100000)
	step ("activate " .. round)
	switchAll (true)
	ARDOUR.LuaAPI.usleep (100000)
	forEachPlugin (function (p) assert (p:active (), "a plug-in stayed inactive") end)
	collectgarbage ()
	export ("round" .. round .. "b")
end

step ("save")
s:save_state ("", false, false, false, false, false)
-- NQ_CLOSE=0 leaves the session open, so that the interpreter tears it
-- down as it quits.
if os.getenv ("NQ_CLOSE") ~= "0" then
	step ("close")
	close_session ()
end
step ("done: " .. exports .. " exports")

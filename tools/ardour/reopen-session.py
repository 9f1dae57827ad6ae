#!/usr/bin/env python3
"""Reads and rewrites the NQ-Vantor insert of an Ardour 7 session file.

  reopen-session.py vst2 SRC DST      the session with its VST3 insert turned
                                      into the VST2 (Linux VST) of the same
                                      state, so both formats reopen one patch
  reopen-session.py values FILE       the plug-in's stored values, one
                                      "name value" a line: its state's
                                      attributes, Ardour's copy of the host
                                      parameters and the automation lanes' modes
                                      and points
  reopen-session.py preset FILE OUT   the plug-in's state as a preset file
                                      (nq-render --preset), to render it
"""
import base64
import struct
import sys
import xml.etree.ElementTree as ET

VST2_ID = str(0x4E713530)  # the plug-in code "Nq50" as a VST2 unique id
VST2_PARAMETERS = 130  # the VST3 has one more, the host's bypass switch


def insert(root):
    for p in root.iter("Processor"):
        if p.get("name") == "NQ-Vantor" and p.get("type") in ("vst3", "lxvst"):
            return p
    sys.exit("no NQ-Vantor insert in the session")


def state_xml(proc):
    """The plug-in's own state: the XML inside the base64 chunk."""
    chunk = proc.find("./*/chunk")
    if chunk is None or not chunk.text:
        sys.exit("the insert holds no state chunk")
    data = base64.b64decode(chunk.text)
    start = data.find(b"<?xml")
    if start < 0:
        sys.exit("the state chunk holds no XML")
    end = data.find(b"\0", start)
    return data[start:end if end > 0 else len(data)]


def binary_state(xml):
    """JUCE's binary form of an XML state, as getStateInformation writes it."""
    return b"VC2!" + struct.pack("<I", len(xml) + 1) + xml + b"\0"


def to_vst2(src, dst):
    tree = ET.parse(src)
    proc = insert(tree.getroot())
    xml = state_xml(proc)
    proc.set("type", "lxvst")
    proc.set("unique-id", VST2_ID)
    # Ardour drops a lane for a parameter the VST2 lacks; so does this copy.
    automation = proc.find("Automation")
    for lane in list(automation if automation is not None else []):
        index = lane.get("automation-id", "").replace("parameter-", "")
        if index.isdigit() and int(index) >= VST2_PARAMETERS:
            automation.remove(lane)
    old = proc.find("vst3")
    if old is not None:
        proc.remove(old)
    node = ET.SubElement(proc, "lxvst")
    ET.SubElement(node, "chunk").text = base64.b64encode(binary_state(xml)).decode()
    tree.write(dst, encoding="UTF-8", xml_declaration=True)


def values(path):
    proc = insert(ET.parse(path).getroot())
    out = []
    def walk(element, path):
        for name, value in element.attrib.items():
            out.append("state %s/%s %s" % (path, name, value))
        for child in element:
            walk(child, path + "/" + child.tag)

    state = ET.fromstring(state_xml(proc))
    walk(state, state.tag)
    for port in proc.iter("Port"):
        out.append("port %s %s" % (port.get("id"), port.get("value")))
    for lane in proc.iter("AutomationList"):
        events = lane.find("events")
        points = " ".join((events.text or "").split()) if events is not None else ""
        out.append("lane %s %s %s" % (lane.get("automation-id"), lane.get("state"), points))
    print("\n".join(sorted(out)))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "vst2":
        to_vst2(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "values":
        values(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "preset":
        with open(sys.argv[3], "wb") as f:
            f.write(state_xml(insert(ET.parse(sys.argv[2]).getroot())))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

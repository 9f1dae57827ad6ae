#include "processor/PluginStateXml.h"
#include "processor/BoundedXmlReader.h"
#include "engine/MainEngine.h"
#include "model/StoredTreeCleaning.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateTree.h"
#include "processor/ProcessorTimerId.h"
#include "shared/SafeFileWriter.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    // Table rows of the master input, output and mix, which "lock" keeps.
    constexpr int lockedParameterRows[] { 5, 6, 126 };

    const char* const delayMigrationPrefixes[] { "F_B0_", "F_B1_", "F_B2_", "F_B3_", "F_B5_" };

    bool isLockedRow (int row) noexcept
    {
        for (auto locked : lockedParameterRows)
            if (row == locked)
                return true;
        return false;
    }

    // Replaces the content of a tree the handlers listen to, keeping the tree
    // object itself. A rack's power that the loaded tree leaves out takes
    // its default (on), as the editor's power button writes it when it binds
    // to a tree without one: whether the editor was open during the load
    // must not decide whether the rack plays.
    void replaceContent (juce::ValueTree destination, juce::ValueTree loaded, bool removeChildrenFirst,
                         const juce::ValueTree& defaults = {}, const char* rackPower = nullptr)
    {
        if (! loaded.isValid())
            return;

        if (rackPower != nullptr && ! loaded.hasProperty (rackPower))
            loaded.setProperty (rackPower, defaults[rackPower], nullptr);

        if (removeChildrenFirst)
            destination.removeAllChildren (nullptr);

        destination.copyPropertiesAndChildrenFrom (loaded, nullptr);
    }

    // A sub-tree of the state as loaded, its numbers cleaned before the
    // handlers or the editor see them.
    juce::ValueTree cleanedNumbers (const juce::XmlElement& source, StoredTreeCleaning::Area area)
    {
        auto loaded = juce::ValueTree::fromXml (source);
        if (loaded.isValid())
            StoredTreeCleaning::cleanNumbers (loaded, area);
        return loaded;
    }

    // A rack as loaded, each unit keeping only its own properties, cleaned.
    juce::ValueTree cleanedRack (const juce::XmlElement& source, StoredTreeCleaning::Area area)
    {
        const auto loaded = juce::ValueTree::fromXml (source);
        return loaded.isValid() ? StoredTreeCleaning::cleanRack (loaded, area) : loaded;
    }

    using XmlRead = PluginStateXml::XmlRead;

    XmlRead refuse (const juce::String& why)
    {
        XmlRead result;
        result.refusal = why;
        result.outcome = XmlRead::Outcome::refused;
        return result;
    }

    juce::String sizeLimitText()
    {
        return juce::String (PluginStateXml::maxFileBytes / (1024 * 1024)) + " MB";
    }

    // Reads a whole regular file of at most maxFileBytes into data; the
    // outcome is "read" or says why not. The file is opened without blocking
    // and its type taken from the open file itself, so a FIFO put in its
    // place after any check cannot stall the open or the read.
    XmlRead readRegularFile (const juce::File& file, juce::MemoryOutputStream& data)
    {
        XmlRead status;
        status.outcome = XmlRead::Outcome::read;
        const auto tooLarge = "The file is larger than " + sizeLimitText() + " and is not read.";

       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            if (errno == ENOENT || errno == ENOTDIR)
                return XmlRead{ nullptr, "The file does not exist.", XmlRead::Outcome::absent };
            return refuse ("The file could not be opened.");
        }

        struct stat info
        {
        };
        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            return S_ISDIR (info.st_mode) ? XmlRead{ nullptr, "The file does not exist.", XmlRead::Outcome::absent }
                                          : refuse ("The file is not a regular file and is not read.");
        }

        if ((juce::int64) info.st_size > PluginStateXml::maxFileBytes)
        {
            ::close (fd);
            return refuse (tooLarge);
        }

        // The size the system reports may be wrong (files under /proc say 0),
        // so the read itself stops one byte past the limit.
        data.preallocate ((size_t) info.st_size + 1);
        bool failed = false;
        char buffer[65536];
        for (;;)
        {
            const auto got = ::read (fd, buffer, sizeof (buffer));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                failed = true;
            if (got <= 0)
                break;
            data.write (buffer, (size_t) got);
            if ((juce::int64) data.getDataSize() > PluginStateXml::maxFileBytes)
                break;
        }
        ::close (fd);

        if (failed)
            return refuse ("The file could not be read.");
       #else
        if (! file.existsAsFile())
            return XmlRead{ nullptr, "The file does not exist.", XmlRead::Outcome::absent };
        if (file.getSize() > PluginStateXml::maxFileBytes)
            return refuse (tooLarge);

        juce::FileInputStream in (file);
        if (! in.openedOk())
            return refuse ("The file could not be opened.");
        data.writeFromInputStream (in, PluginStateXml::maxFileBytes + 1);
       #endif

        if ((juce::int64) data.getDataSize() > PluginStateXml::maxFileBytes)
            return refuse (tooLarge);

        return status;
    }
}

float PluginStateXml::sanitiseParameterValue (double value, const juce::NormalisableRange<float>& range,
                                              float defaultValue) noexcept
{
    if (! std::isfinite (value))
        return defaultValue;

    return juce::jlimit (range.start, range.end, (float) juce::jlimit (-1.0e30, 1.0e30, value));
}

void PluginStateXml::write (NQVantorAudioProcessor& processor, juce::XmlElement& element)
{
    element.setAttribute ("pluginVersion", NqParamBase::getVersionNumber (versionText));
    element.setAttribute ("presetName", processor.presetName.toString());

    for (int i = 0; i < processor.parameterIds.size(); ++i)
        element.setAttribute (processor.parameterIds[i], (double) processor.getParameterValue (i));

    for (const auto* tree : { &processor.mainTree, &processor.filterMainTree, &processor.modMainTree,
                              &processor.fxMainTree, &processor.trigSeqTree })
        if (tree->isValid())
            if (auto xml = tree->createXml())
            {
                processor.parameterCopies.writeInto (*xml);
                element.addChildElement (xml.release());
            }
}

void PluginStateXml::load (NQVantorAudioProcessor& processor, const juce::XmlElement* element,
                           const juce::String& presetName)
{
    processor.stopTimer (UndoRedoState);
    processor.getMainEngine().requestFade();

    if (element != nullptr && element->hasTagName (processor.stateTag))
    {
        processor.parameterCopies.beginLoad();

        const auto version = (float) element->getDoubleAttribute ("pluginVersion", 0.0);
        const auto lockBefore = processor.mainTree.getProperty ("lock", 0.0);
        const auto locked = (float) lockBefore.toString().getDoubleValue() != 0.0f;

        const auto& table = processor.parameterTable;
        for (int i = 0; i < processor.parameterIds.size(); ++i)
        {
            if (locked && isLockedRow (i))
                continue;

            const auto& id = processor.parameterIds[i];
            const auto fallback = table.getDefault (i);
            const auto value = element->hasAttribute (id) ? element->getDoubleAttribute (id) : (double) fallback;
            processor.setParameterValue (i, sanitiseParameterValue (value, table.getRange (i), fallback));
        }

        if (auto* child = element->getChildByName ("maintree"))
        {
            replaceContent (processor.mainTree, StoredTreeCleaning::cleanMainTree (juce::ValueTree::fromXml (*child)),
                            false);
            if (! processor.firstStateLoad)
                processor.mainTree.setProperty ("lock", lockBefore, nullptr);
        }

        if (auto* child = element->getChildByName ("filtermain"))
        {
            auto section = cleanedNumbers (*child, StoredTreeCleaning::Area::filterSection);
            if (section.isValid())
                StoredTreeCleaning::settleUnreadNumbers (section, StoredTreeCleaning::Area::filterSection,
                                                         PluginStateTree::createFilterMainTree());
            NqParamBase::mergeExistingProperties (section, processor.filterMainTree);
            if (presetName.isNotEmpty())
                processor.filterMainTree.setProperty ("presetname", presetName, nullptr);

            // Some filter knobs are host parameters that the tree keeps a copy
            // of, and automation moves only the parameter: a stale copy just
            // merged must not replace what the host restored.
            for (int i = 0; i < processor.parameterIds.size(); ++i)
                if (processor.parameterIds[i].startsWithChar ('A'))
                    processor.filterData.handleParameterChange (processor.parameterIds[i],
                                                                processor.getParameterValue (i));
        }

        if (auto* child = element->getChildByName ("modmain"))
        {
            replaceContent (processor.modMainTree, cleanedRack (*child, StoredTreeCleaning::Area::modulationRack),
                            true, PluginStateTree::createModMainTree(), "M_Z0_a0");
            processor.modData.applyAllProperties (processor.modMainTree);
            processor.modData.loadShaperCurves (processor.modMainTree);
        }
        processor.parameterCopies.settleAfterLoad (*element);

        if (auto* child = element->getChildByName ("fxmain"))
        {
            replaceContent (processor.fxMainTree, cleanedRack (*child, StoredTreeCleaning::Area::effectRack), true,
                            PluginStateTree::createFxMainTree(), "F_Z0_a0");
            if ((double) version < delaySlotMigrationVersion)
                migrateDelayUnits (processor.fxMainTree);
            processor.fxData.applyAllProperties (processor.fxMainTree);
        }

        if (auto* child = element->getChildByName ("trigseq"))
        {
            replaceContent (processor.trigSeqTree,
                            StoredTreeCleaning::cleanSequencer (juce::ValueTree::fromXml (*child)), false);
            processor.seqData.startTimer (GateCtrlSeqData::reloadGridTimer, 10);
            processor.seqData.startTimer (GateCtrlSeqData::readPatternsTimer, 200);
        }
    }

    processor.firstStateLoad = false;
    processor.startTimer (EditorReload, 100);
    processor.undoManager.clearUndoHistory();
    processor.canUndo = false;
    processor.canRedo = false;
    processor.startTimer (ClearUndo, 500);
    processor.startTimer (UndoRedoState, 1000);
}

void PluginStateXml::migrateDelayUnits (juce::ValueTree fxMain)
{
    if (fxMain.getNumChildren() == 0)
        return;

    for (const auto* prefix : delayMigrationPrefixes)
    {
        auto unit = fxMain.getChildWithName (prefix);
        if (! unit.isValid())
            continue;

        const juce::String p (prefix);
        const auto sync = (float) unit.getProperty (p + "h0", 1.0).toString().getDoubleValue();
        if (sync > 0.5f)
            continue;

        for (int slot = 1; slot <= 4; ++slot)
            unit.setProperty (p + "j" + juce::String (slot), unit.getProperty (p + "k" + juce::String (slot), 0.0),
                              nullptr);
    }
}

BoundedXmlReader::Limits PluginStateXml::readLimits()
{
    BoundedXmlReader::Limits limits;
    limits.maxDepth = maxNestingDepth;
    limits.maxElements = maxElements;
    limits.maxAttributesPerElement = maxAttributesPerElement;
    limits.maxAttributes = maxAttributes;
    limits.maxNames = maxNames;
    limits.maxValueBytes = (std::size_t) maxValueBytes;
    limits.maxTextBytes = (std::size_t) maxHostChunkBytes;
    return limits;
}

PluginStateXml::XmlRead PluginStateXml::readXml (const juce::String& text)
{
    return readXml (text, readLimits());
}

PluginStateXml::XmlRead PluginStateXml::readXml (const juce::String& text, const BoundedXmlReader::Limits& limits)
{
    if (! text.containsNonWhitespaceChars())
        return XmlRead{ nullptr, "The file is empty.", XmlRead::Outcome::absent };

    auto read = BoundedXmlReader::read (text, limits);
    if (read.element == nullptr)
        return refuse (read.refusal);

    return XmlRead{ std::move (read.element), {}, XmlRead::Outcome::read };
}

PluginStateXml::XmlRead PluginStateXml::readXmlFile (const juce::File& file)
{
    return readXmlFile (file, readLimits());
}

PluginStateXml::XmlRead PluginStateXml::readXmlFile (const juce::File& file, const BoundedXmlReader::Limits& limits)
{
    try
    {
        juce::MemoryOutputStream data;
        auto status = readRegularFile (file, data);
        if (status.outcome != XmlRead::Outcome::read)
            return status;

        // The same decoding as juce::File::loadFileAsString (UTF-8, or
        // UTF-16 after a byte-order mark).
        juce::MemoryInputStream in (data.getData(), data.getDataSize(), false);
        const auto text = in.readEntireStreamAsString();

        // Bytes that decode to no text (a leading zero byte) are damage, not
        // an empty file.
        if (text.isEmpty() && data.getDataSize() > 0)
            return refuse ("The file is not readable XML.");

        return readXml (text, limits);
    }
    catch (const std::exception&)
    {
        return refuse ("The file could not be read.");
    }
}

PluginStateXml::XmlRead PluginStateXml::readBinary (const void* data, int sizeInBytes)
{
    // JUCE's wrapper: magic "VC2!", a 32-bit little-endian text length, the
    // UTF-8 text. The same checks as juce::AudioProcessor::getXmlFromBinary,
    // and the size bounded before the text is copied.
    const auto notState = [] { return refuse ("The host's data is not a state of this plug-in."); };
    if (data == nullptr || sizeInBytes <= 8)
        return notState();

    if ((juce::int64) sizeInBytes > maxHostChunkBytes)
        return refuse ("The host's data is larger than " + juce::String (maxHostChunkBytes / (1024 * 1024))
                       + " MB and is not read.");

    constexpr juce::uint32 magic = 0x21324356;
    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return notState();

    // The length is a signed 32-bit field, as JUCE reads it: 0x80000000 and
    // above are negative and rejected.
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return notState();

    return readXml (juce::String::fromUTF8 (bytes + 8, juce::jmin (sizeInBytes - 8, length)));
}

juce::String PluginStateXml::toPresetText (const juce::XmlElement& element)
{
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\r\n"; // the files are shared between systems and kept in this form
    return element.toString (format);
}

bool PluginStateXml::writePresetFile (const juce::XmlElement& element, const juce::File& file)
{
    return SafeFileWriter::replaceWithText (file, toPresetText (element)).ok;
}

std::unique_ptr<juce::XmlElement> PluginStateXml::readPresetFile (const juce::File& file)
{
    return readXmlFile (file).xml;
}

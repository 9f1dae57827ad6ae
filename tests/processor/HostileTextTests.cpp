#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/NqMessageWindow.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginSettingState.h"
#include "processor/PluginStateXml.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/HostileText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Outside text that JUCE's parser would expand without bound, and files that
// never end or never answer, through the readers the host and the processor's
// construction call. Each load has a bound in time and in allocated bytes; the
// budget makes a reader that grows without end fail at once instead of
// taking the machine's memory.
namespace
{
    using nqtest::hostile::doublingEntities;
    using nqtest::hostile::entityNesting;
    using nqtest::hostile::millisecondsOf;

    constexpr std::size_t budgetBytes = 64 * 1024 * 1024;
    constexpr double limitMs = 3000.0;

    const char* const declarationRefusal = "The file declares a document type or entities, which are never read.";

    // Runs read under the budget and the time bound and checks its outcome.
    template <typename Read> void expectBoundedRead (Read&& read, const char* refusal)
    {
        const nqtest::ScopedAllocationBudget budget (budgetBytes);
        PluginStateXml::XmlRead result;
        EXPECT_LT (millisecondsOf ([&] { result = read(); }), limitMs);
        EXPECT_FALSE (budget.wasExceeded());
        EXPECT_EQ (result.refusal, juce::String (refusal));
        EXPECT_EQ (result.xml != nullptr, result.refusal.isEmpty());
    }

    juce::String stateText (NQVantorAudioProcessor& p)
    {
        return p.createPresetXml().toString (juce::XmlElement::TextFormat().singleLine());
    }
} // namespace

TEST (HostileText, DeclarationsAreRefusedBeforeAnyParseAndCommentsAndCdataAreNot)
{
    struct Case
    {
        const char* name;
        juce::String text;
        const char* refusal;
    };
    const Case cases[] = {
        { "1 MB of entities nesting 30,000 deep", entityNesting ("NQVANTOR"), declarationRefusal },
        { "doubling entities", doublingEntities ("NQVANTOR"), declarationRefusal },
        { "a bare document type", "<!DOCTYPE NQVANTOR><NQVANTOR/>", declarationRefusal },
        { "a document type in lower case", "<?xml version=\"1.0\"?><!doctype x><NQVANTOR/>", declarationRefusal },
        { "an entity declaration alone", "<!ENTITY e \"x\"><NQVANTOR a=\"&e;\"/>", declarationRefusal },
        { "a declaration after the element", "<NQVANTOR/><!ELEMENT x ANY>", declarationRefusal },
        { "a comment", "<NQVANTOR><!-- a note --></NQVANTOR>", "" },
        { "a CDATA section", "<NQVANTOR><![CDATA[ <b> ]]></NQVANTOR>", "" },
        { "the five predefined entities", "<NQVANTOR a=\"&amp;&lt;&gt;&quot;&apos;\"/>", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectBoundedRead ([&] { return PluginStateXml::readXml (c.text); }, c.refusal);
    }

    EXPECT_EQ (PluginStateXml::readXml ("<NQVANTOR a=\"&amp;&lt;\"/>").xml->getStringAttribute ("a"), "&<");
}

// The host's state load, as both formats' wrappers make it: the chunk is
// refused whole and the running state stays as it was.
TEST (HostileText, HostChunksWithEntitiesLeaveTheStateUnchanged)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    p.valueTreeState.getParameter ("A0_f0")->setValueNotifyingHost (0.3f);
    const auto before = stateText (p);

    for (const auto& text : { entityNesting ("NQVANTOR"), doublingEntities ("NQVANTOR") })
    {
        const auto chunk = nqtest::hostile::stateChunk (text);
        const nqtest::ScopedAllocationBudget budget (budgetBytes);
        EXPECT_LT (millisecondsOf ([&] { p.setStateInformation (chunk.getData(), (int) chunk.getSize()); }), limitMs);
        EXPECT_FALSE (budget.wasExceeded());
        EXPECT_EQ (stateText (p), before);
    }
}

// Every file the plug-in reads goes through one reader that takes only a
// regular file (after links) of limited size.
TEST (HostileText, TheFileReaderTakesOnlyRegularFilesUpToItsLimit)
{
    const auto folder = juce::File::createTempFile ("nq-hostile-reader");
    ASSERT_TRUE (folder.createDirectory());

    const auto good = folder.getChildFile ("good.nqvntr");
    ASSERT_TRUE (good.replaceWithText ("<NQVANTOR/>"));
    const auto zeroLink = folder.getChildFile ("zero.nqvntr");
    ASSERT_EQ (::symlink ("/dev/zero", zeroLink.getFullPathName().toRawUTF8()), 0);
    const auto goodLink = folder.getChildFile ("link.nqvntr");
    ASSERT_EQ (::symlink (good.getFullPathName().toRawUTF8(), goodLink.getFullPathName().toRawUTF8()), 0);
    const auto large = folder.getChildFile ("large.nqvntr");
    ASSERT_TRUE (large.replaceWithText ("<NQVANTOR/>" + juce::String::repeatedString (" ", 4 * 1024 * 1024)));
    const auto zeroByte = folder.getChildFile ("zerobyte.nqvntr");
    ASSERT_TRUE (zeroByte.replaceWithData ("\0<NQVANTOR/>", 12));
    const nqtest::hostile::Fifo fifo (folder.getChildFile ("fifo.nqvntr"), 5000);
    ASSERT_TRUE (fifo.isReady());

    struct Case
    {
        const char* name;
        juce::File file;
        const char* refusal;
    };
    const Case cases[] = {
        { "a regular file", good, "" },
        { "a link to a regular file", goodLink, "" },
        { "a link to /dev/zero", zeroLink, "The file is not a regular file and is not read." },
        { "a FIFO", folder.getChildFile ("fifo.nqvntr"), "The file is not a regular file and is not read." },
        { "a device", juce::File ("/dev/null"), "The file is not a regular file and is not read." },
        { "a folder", folder, "The file does not exist." },
        { "a missing file", folder.getChildFile ("missing"), "The file does not exist." },
        { "a file beyond the limit", large, "The file is larger than 4 MB and is not read." },
        { "a file under /proc, which says it is empty", juce::File ("/proc/self/status"),
          "The file is not readable XML." },
        { "bytes that decode to no text", zeroByte, "The file is not readable XML." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectBoundedRead ([&] { return PluginStateXml::readXmlFile (c.file); }, c.refusal);
    }

    folder.deleteRecursively (false);
}

// The settings file is read while a host scans its plug-ins: hostile text or
// a special file there must neither hang nor crash the construction, and the
// user's file is kept aside, not replaced.
TEST (HostileText, AnUnreadableSettingsFileIsKeptAsideAtConstructionAndReportedOnce)
{
    const auto file = PluginSettingState().getSettingsFileLocation();
    ASSERT_TRUE (file.getFullPathName().startsWith (
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()))
        << "tests must not write outside the temporary home folder";
    const auto folder = file.getParentDirectory();
    const auto aside = folder.getChildFile ("NQ-Vantor.ini.unreadable");

    struct Case
    {
        const char* name;
        std::function<void()> make;
        bool specialFile;
    };
    std::unique_ptr<nqtest::hostile::Fifo> fifo;
    const Case cases[] = {
        { "entities nesting 30,000 deep", [&] { file.replaceWithText (entityNesting ("PROPERTIES")); }, false },
        { "doubling entities", [&] { file.replaceWithText (doublingEntities ("PROPERTIES")); }, false },
        { "nested deeper than the guard",
          [&] { file.replaceWithText ("<PROPERTIES>" + juce::String::repeatedString ("<a>", 400000)); }, false },
        { "not XML", [&] { file.replaceWithText ("window_width=1300"); }, false },
        { "a link to /dev/zero", [&] { ::symlink ("/dev/zero", file.getFullPathName().toRawUTF8()); }, true },
        { "a FIFO", [&] { fifo = std::make_unique<nqtest::hostile::Fifo> (file, 5000); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (folder.createDirectory());
        file.deleteFile();
        aside.deleteFile();
        c.make();
        juce::MemoryBlock original;
        if (! c.specialFile)
            ASSERT_TRUE (file.loadFileAsData (original));

        std::unique_ptr<NQVantorAudioProcessor> p;
        {
            const nqtest::ScopedAllocationBudget budget (budgetBytes);
            EXPECT_LT (millisecondsOf ([&] { p = std::make_unique<NQVantorAudioProcessor>(); }), limitMs);
            EXPECT_FALSE (budget.wasExceeded());
        }
        EXPECT_EQ (p->windowWidth, 1140);

        // The file moved aside as it was (a link or FIFO as itself), and
        // defaults written in its place.
        struct stat info
        {
        };
        ASSERT_EQ (::lstat (aside.getFullPathName().toRawUTF8(), &info), 0) << "nothing was kept aside";
        if (c.specialFile)
            EXPECT_FALSE (S_ISREG (info.st_mode));
        else
        {
            juce::MemoryBlock kept;
            ASSERT_TRUE (aside.loadFileAsData (kept));
            EXPECT_TRUE (kept == original);
        }
        EXPECT_NE (juce::parseXMLIfTagMatches (file, "PROPERTIES"), nullptr);

        // The first editor says so, and only the first.
        for (const bool expectMessage : { true, false })
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
            auto* window = dynamic_cast<NqMessageWindow*> (
                dynamic_cast<NQVantorAudioProcessorEditor&> (*editor).getMessageWindow());
            EXPECT_EQ (window != nullptr, expectMessage);
            if (window != nullptr)
            {
                EXPECT_EQ (window->getTitle(), "Settings file could not be read.");
                EXPECT_TRUE (window->getText().contains (aside.getFullPathName())) << window->getText();
            }
        }
        p.reset();
        fifo.reset();
    }

    file.deleteFile();
    aside.deleteFile();
}

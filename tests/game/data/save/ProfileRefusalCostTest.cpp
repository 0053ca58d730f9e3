// What refusing a hostile download costs. The network thread unpacks and
// checks a downloaded profile; one far beyond the limits must be refused for
// little more than its download, not after its whole text was inflated and
// parsed. Each case runs in a child process that reports how far its peak
// resident size rose and how long the refusal took.

#include "support/game/data/DataTestSupport.h"

#include "engine/files/Base64.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/data/save/GameData.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace gx::test {
namespace {

using qm::SaveLoadWrapper;
using ProfileRefusalCostTest = DataTest;

// A profile text as the game prints one: the two sections a restore needs
// and then `body` inside the root dictionary.
std::string profileText(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "<key>dkkkvdnhgjtd</key><dict><key>gndjeud5</key><integer>80</integer></dict>\n"
           "<key>kfkjbnn44gfkj</key><dict><key>gkmnff6</key><integer>5000</integer></dict>\n" +
           body + "</dict>\n</plist>\n";
}

std::string packedText(const std::string& text) {
    std::string stream;
    EXPECT_TRUE(
        SaveLoadWrapper::deflateBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size() + 1, stream));
    char* encoded = nullptr;
    const int n = gx::base64Encode(reinterpret_cast<const unsigned char*>(stream.data()),
                                   static_cast<unsigned int>(stream.size()), &encoded);
    std::string packed(encoded, static_cast<size_t>(n));
    free(encoded);
    return packed;
}

long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return -1;
}

struct Cost {
    bool refused = false;
    // The reason the unpacking gave (None when it passed the text on to the
    // check of the parsed profile).
    SaveLoadWrapper::ProfileRefusal unpackRefusal = SaveLoadWrapper::ProfileRefusal::None;
    bool measured = false; // the peak could be reset at the start
    long peakGrowthKb = 0;
    double seconds = 0;
    double cpuSeconds = 0; // the processor time of the work (what a busy machine does not stretch)
};

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The network thread's work on a downloaded profile (unpack, then check), in
// a child process: whether it refused, how far the peak resident size rose
// above the size at its start, and the time taken.
Cost refusalCost(const std::string& packed) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    std::fflush(stdout); // the child's output is its own
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Cost cost;
        // Free memory the parent left resident would hide what the work
        // takes: it goes back first, so that the work's pages are new ones.
        malloc_trim(0);
        const long before = statusKilobytes("VmRSS");
        // The peak from here on (the parent's peak is not this work's).
        if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
            cost.measured = std::fputs("5", refs) >= 0;
            cost.measured = std::fclose(refs) == 0 && cost.measured;
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processSeconds();
        const gx::ValueMap profile = SaveLoadWrapper::unpackProfile(packed, &cost.unpackRefusal);
        cost.refused = profile.empty() || !GameData::isRestorableProfile(profile);
        cost.cpuSeconds = processSeconds() - cpuStart;
        cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cost.peakGrowthKb = statusKilobytes("VmHWM") - before;
        (void)!write(channel[1], &cost, sizeof(cost));
        _exit(0);
    }
    close(channel[1]);
    Cost cost;
    EXPECT_EQ(read(channel[0], &cost, sizeof(cost)), static_cast<ssize_t>(sizeof(cost)));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return cost;
}

TEST_F(ProfileRefusalCostTest, AHostileDownloadIsRefusedForLittleMoreThanItsDownload) {
    struct Case {
        const char* what;
        std::string packed;
        long maxPeakGrowthMb; // what the refusal may add to the peak resident size
    };
    std::vector<Case> cases;
    {
        // 2,000,000 one-time flags: a 52 MB text, within the 64 MiB that
        // any unpacking stops at.
        std::string flags = "<key>gkdmmbb36ddk</key>\n<dict>\n";
        for (int i = 0; i < 2000000; ++i) flags += "<key>f" + std::to_string(i) + "</key><true/>\n";
        flags += "</dict>\n";
        const std::string text = profileText(flags);
        ASSERT_GT(text.size(), 50u * 1000 * 1000);
        ASSERT_LT(text.size(), 64u * 1024 * 1024);
        cases.push_back({"2,000,000 flags", packedText(text), 64});
    }
    {
        // One text of 60 MB in the key/value store: an 82 KB download.
        const std::string text = profileText("<key>gkdmmbb36ddk_2</key>\n<dict>\n<key>note</key>\n<string>" +
                                             std::string(60u * 1000 * 1000, 'x') + "</string>\n</dict>\n");
        cases.push_back({"a 60 MB text", packedText(text), 64});
    }
    // Fewer tags than the values of a whole profile print to (four each),
    // but more values than it may hold (350,000): a parse costs a node each.
    {
        // 699,800 short texts in a list: a 59 KB download.
        std::string list = "<key>gkdmmbb36ddk_2</key>\n<dict>\n<key>list</key>\n<array>\n";
        for (int i = 0; i < 699800; ++i) list += "<string>a</string>\n";
        list += "</array>\n</dict>\n";
        cases.push_back({"699,800 short texts", packedText(profileText(list)), 24});
    }
    {
        // 1,399,980 "<true/>" in a list: a 19 KB download.
        std::string list = "<key>gkdmmbb36ddk_2</key>\n<dict>\n<key>list</key>\n<array>\n";
        for (int i = 0; i < 1399980; ++i) list += "<true/>";
        list += "\n</array>\n</dict>\n";
        cases.push_back({"1,399,980 <true/>", packedText(profileText(list)), 24});
    }
    for (const Case& c : cases) {
        const Cost cost = refusalCost(c.packed);
        std::printf("refusing %s (%zu bytes packed): peak +%ld MB, %.3f s\n", c.what, c.packed.size(),
                    cost.peakGrowthKb / 1024, cost.seconds);
        EXPECT_TRUE(cost.refused) << c.what;
        // The packed text itself is already held; the work may add what a
        // profile within the limits unpacks to until the refusal, not the
        // text's whole size and its parse.
        if (cost.measured) {
            EXPECT_LT(cost.peakGrowthKb, c.maxPeakGrowthMb * 1024) << c.what;
        } else {
            std::printf("the peak could not be reset here: only the refusal is checked\n");
        }
    }
}

// Each fault a profile may hold is refused while the download unpacks, for
// the reason the check of the parsed profile gives, however large the rest
// of it: the cost of the refusal is that of the unpacking, not a parse (each
// at most 50 ms and 20 MB above what was held before).
TEST_F(ProfileRefusalCostTest, EveryFaultIsRefusedWhileTheDownloadUnpacks) {
    // The bulk: a collection of 40,000 zombies of four values each, as
    // varied as play makes them, which packs to over a megabyte.
    std::string bulk = "<key>vkzbdata</key>\n<array>\n";
    unsigned long long mix = 88172645463325252ull;
    auto next = [&mix] {
        mix ^= mix << 13;
        mix ^= mix >> 7;
        mix ^= mix << 17;
        return mix;
    };
    for (int i = 0; i < 40000; ++i) {
        bulk += "<dict><key>id</key><integer>" + std::to_string(i) + "</integer><key>t</key><integer>" +
                std::to_string(next() % 100000) + "</integer><key>p</key><real>" + std::to_string(next() % 1000) + "." +
                std::to_string(next() % 10000000) + "</real><key>s</key><string>" + std::to_string(next()) +
                "</string></dict>\n";
    }
    bulk += "</array>\n";
    using Refusal = SaveLoadWrapper::ProfileRefusal;
    std::string reals = "<key>kdmmvnntsi</key><array>";
    while (reals.size() < 15700) reals += "<real>1e300</real>";
    reals += "</array>\n";
    // The two sections a restore needs, in their kinds, and nothing else.
    const std::string general = "<key>dkkkvdnhgjtd</key><dict><key>gndjeud5</key><integer>80</integer></dict>\n";
    const std::string misc = "<key>kfkjbnn44gfkj</key><dict><key>gkmnff6</key><integer>5000</integer></dict>\n";
    auto document = [](const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
               "</dict>\n</plist>\n";
    };
    std::string header = document(general + misc + "<key>gkdmmbb36ddk</key><dict><key>a</key><true/></dict>\n");
    while (header.size() < 1000) header.insert(header.size() - 18, "<key>b</key><true/>\n");
    // A stray '<' in the document's header, before the profile's
    // dictionary: in the plist tag the text is no XML; in the declaration
    // (which ends only at "?>") it is, and the profile is taken.
    std::string strayInDeclaration = header;
    strayInDeclaration.insert(strayInDeclaration.find("?>"), "<");
    header.insert(header.find("\">") + 1, "<");
    const struct {
        const char* what;
        std::string text;
        Refusal reason;
    } cases[] = {
        {"a 4,097-byte text",
         document(general + misc + bulk + "<key>jgikmacbgter</key><dict><key>n</key><string>" + std::string(4097, 'x') +
                  "</string></dict>\n"),
         Refusal::TooLarge},
        {"a 4,097-byte text of escapes",
         document(general + misc + bulk + "<key>jgikmacbgter</key><dict><key>n</key><string>" + std::string(4096, 'x') +
                  "&amp;</string></dict>\n"),
         Refusal::TooLarge},
        {"a 257-byte key",
         document(general + misc + bulk + "<key>jgikmacbgter</key><dict><key>" + std::string(257, 'k') +
                  "</key><true/></dict>\n"),
         Refusal::TooLarge},
        {"a missing section", document(general + bulk), Refusal::Damaged},
        {"a section of another kind", document(general + misc + bulk + "<key>gndjeud48bs</key><array/>\n"),
         Refusal::Damaged},
        {"a nan real",
         document(general + misc + bulk + "<key>jgikmacbgter</key><dict><key>r</key><real>nan</real></dict>\n"),
         Refusal::Damaged},
        {"15.7 KB of 1e300 reals", document(general + misc + reals), Refusal::Damaged},
        {"a 1e300 real",
         document(general + misc + bulk + "<key>jgikmacbgter</key><dict><key>r</key><real>1e300</real></dict>\n"),
         Refusal::Damaged},
        // Texts the parser reads otherwise than their tags suggest: the
        // needed section after the profile's dictionary closed (the parser
        // keeps nothing there), a declaration that runs on to a later "?>",
        // an end tag written "< /dict>". (Each was passed on to the parse
        // before.)
        {"a section after the profile's dictionary", document(general + bulk + "</dict>\n<dict>\n" + misc),
         Refusal::Damaged},
        {"a declaration that runs on",
         "<?xml version=\"1.0\">\n<plist version=\"1.0\">\n<dict>\n" + general + misc + bulk +
             "</dict>\n</plist>\n?>\n",
         Refusal::TooLarge}, // its run, longer than any text, is the limit it passes first
        {"an end tag written \"< /dict>\"",
         document("<key>dkkkvdnhgjtd</key><dict><key>gndjeud5</key><integer>80</integer>< /dict>\n" + misc + bulk),
         Refusal::Damaged},
        {"a stray '<' in the plist tag of a 1 KB profile", header, Refusal::Damaged},
    };
    for (const auto& c : cases) {
        const std::string packed = packedText(c.text);
        const Cost cost = refusalCost(packed);
        std::printf(
            "refusing %s (%zu bytes packed, %zu unpacked): peak +%.1f MB, %.1f ms (%.1f ms of processor time)\n",
            c.what, packed.size(), c.text.size(), cost.peakGrowthKb / 1024.0, cost.seconds * 1000,
            cost.cpuSeconds * 1000);
        EXPECT_TRUE(cost.refused) << c.what;
        EXPECT_EQ(static_cast<int>(cost.unpackRefusal), static_cast<int>(c.reason)) << c.what;
        // (The time is the benchmark's to hold: it is printed here.)
        if (cost.measured) EXPECT_LE(cost.peakGrowthKb, 20 * 1024) << c.what;
    }
    // The bulk alone is a profile the game takes: each refusal is its fault's.
    const Cost taken = refusalCost(packedText(document(general + misc + bulk)));
    EXPECT_FALSE(taken.refused);
    EXPECT_FALSE(refusalCost(packedText(strayInDeclaration)).refused);
}

} // namespace
} // namespace gx::test

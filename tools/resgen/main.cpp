// resgen: builds the game's resource tree from the readable sources in assets/.
// Every command refuses bad input with one clear line and a non-zero exit, so
// a broken manifest fails the build instead of shipping a broken resource.

#include "tools/resgen/Common.h"

#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

using Command = int (*)(const std::vector<std::string>&);

void usage() {
    std::fprintf(stderr, "usage: resgen <command> ...\n"
                         "  group MANIFEST OUT --sets hd,ipadhd      sprite-sheet group\n"
                         "  index OUT MANIFEST...                    frame names of all groups, unique\n"
                         "  images MANIFEST OUT --sets hd,ipadhd     single images\n"
                         "  fonts MANIFEST OUT --sets hd,ipadhd      TrueType copy and bitmap fonts\n"
                         "  sounds MANIFEST OUT                      effects and music\n"
                         "  texts OUT --lang zh|en [--font TTF] CSV...  values/texts.xml\n"
                         "  data OUT FILE...                         data tables, checked and copied\n"
                         "  particles MANIFEST OUT --sets hd,ipadhd  particle lists and textures\n");
}

} // namespace

int main(int argc, char** argv) {
    static const std::map<std::string, Command> commands = {
        {"group", resgen::cmdGroup}, {"index", resgen::cmdIndex},         {"images", resgen::cmdImages},
        {"fonts", resgen::cmdFonts}, {"sounds", resgen::cmdSounds},       {"texts", resgen::cmdTexts},
        {"data", resgen::cmdData},   {"particles", resgen::cmdParticles},
    };
    if (argc < 2 || !commands.count(argv[1])) {
        usage();
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        return commands.at(argv[1])(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "resgen %s: error: %s\n", argv[1], e.what());
        return 1;
    }
}

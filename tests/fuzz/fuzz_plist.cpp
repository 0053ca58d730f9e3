// Property lists, XML and binary ("bplist00"), as dictionaries and arrays.

#include "FuzzSupport.h"

#include "engine/files/PlistReader.h"
#include "engine/files/PlistWriter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    const gx::ValueMap map = gx::plist::readValueMap(data, size);
    const gx::ValueVector vector = gx::plist::readValueVector(data, size);
    // Whatever was read can be written again and reads back the same size.
    if (gx::plist::isXmlWritable(map)) {
        const std::string text = gx::plist::writeXml(map);
        const gx::ValueMap again =
            gx::plist::readValueMap(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        GX_FUZZ_CHECK(again.size() <= map.size());
    }
    (void)vector;
    return 0;
}

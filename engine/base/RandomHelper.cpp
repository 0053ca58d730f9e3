/*
 * Builds the shared generator on first use, seeded with one device draw.
 */
#include "engine/base/RandomHelper.h"

namespace gx {

std::mt19937& RandomHelper::getEngine() {
    static std::mt19937 engine = [] {
        std::random_device device("/dev/urandom");
        return std::mt19937(device());
    }();
    return engine;
}

} // namespace gx

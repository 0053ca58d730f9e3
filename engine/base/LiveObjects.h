#pragma once

#include <string>
#include <vector>

namespace gx {

class Ref;

// A record of the engine objects made while it is on, for the tests' leak
// check: the count alone says that something outlived its owner, the record
// says what. Off by default (the program then pays one flag test per object).
class LiveObjects {
public:
    // Starts a new record (forgetting the last one) or stops keeping one.
    static void setRecording(bool on);
    static bool isRecording();
    // The objects made since the record started and still alive, oldest
    // first. Read on the main thread while no worker makes or deletes one.
    static std::vector<Ref*> recorded();
    // The readable name of the object's own type ("gx::Sprite").
    static std::string typeName(const Ref* object);
};

} // namespace gx

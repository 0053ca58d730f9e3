#pragma once

// The tutorial script's conversations as data: for each number the cast
// (portrait codes 0 nobody, 1 and 2 OLEK, 3 TAM, 4 IWO), whether the scene
// behind is dimmed, and the steps with their text keys and speaking side. The
// last step of the list is the conversation's last. The reward conversations
// (pictures instead of bubbles) are the overlay's own code.

#include <vector>

namespace TutorialScript {

struct Line {
    const char* textKey;
    bool leftSpeaks;
};

struct Conversation {
    int id = 0;
    int leftCharacter = 0;
    int rightCharacter = 0;
    bool dim = false;
    std::vector<Line> lines;
};

// Null for a number without a scripted conversation.
const Conversation* find(int id);

// Conversations that grant home resources and show them as a row of four.
bool isResourceRow(int id);

} // namespace TutorialScript

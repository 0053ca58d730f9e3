#pragma once

// The tutorial script's conversations as data: for each number the cast
// (portrait codes 0 nobody, 1 and 2 OLEK, 3 TAM, 4 IWO), whether the scene
// behind is dimmed, and the steps with their text keys and speaking side. The
// last step of the list is the conversation's last. A machine conversation
// opens with a step that reveals the new machine (no text, nobody on screen)
// before its lines; a few have a shorter list of lines for editions that are
// not Chinese. The reward conversations (pictures instead of bubbles) are the
// overlay's own code.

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
    // Lines shown as they stand instead of text keys.
    bool literal = false;
    // The machine revealed at step 0 (the lines follow from step 1); 0 none.
    int machineId = 0;
    // The lines when the text table is not the Chinese one; empty: the same.
    std::vector<Line> simpleLines;
};

// Null for a number without a scripted conversation.
const Conversation* find(int id);

// Conversations that grant home resources and show them as a row of four.
bool isResourceRow(int id);
// The one-step reward conversations 86 to 91.
bool isReward(int id);

} // namespace TutorialScript

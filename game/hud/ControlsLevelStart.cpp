// The HUD's part in the start of a level.

#include "game/hud/Controls.h"
#include "game/hud/GameplayProgressBar.h"
#include "game/tutorial/TutorialLayer.h"

void Controls::startConversation(int conversation) {
    if (auto tutorial = getTutorialLayer()) tutorial->startConversation(conversation);
}

void Controls::showTaskList(int taskListId) {
    if (taskListId < kTaskListHarpoon || taskListId > kTaskListZombieUsage) return;
    if (auto tutorial = getTutorialLayer()) tutorial->showTaskList(static_cast<TaskListId>(taskListId));
}

void Controls::showProgressBar() {
    progressBarShown = true;
    if (_objectivesBar) _objectivesBar->setVisible(true);
}

#pragma once

// The kiosk's record of a zombie kind: the gameplay kind that stands for it,
// two stock thresholds for generated levels and its list and machine images.

#include <memory>
#include <string>

struct ZombieInfoForProducts {
    int zombieId = 0;
    int gameplayKind = 0;
    int stockLow = 0;
    int stockHigh = 0;
    std::string headImage;
    std::string headImageGrey;
    std::string machineIcon;
    std::string machineIconGrey;

    static std::shared_ptr<ZombieInfoForProducts> create(int zombieId);
    void initWithZombieId(int zombieId);
};

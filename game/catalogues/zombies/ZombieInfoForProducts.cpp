/*
 * Fills the kiosk's record for a zombie kind. The id selects a picture number, a gameplay kind and
 * the stock pair, and the image names are then built from the number. An id without a branch keeps
 * the starting values: zombie 1's pictures, kind 12 and stock 4/6.
 */
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include "game/catalogues/zombies/ZombieIds.h"

std::shared_ptr<ZombieInfoForProducts> ZombieInfoForProducts::create(int zombieId) {
    auto info = std::make_shared<ZombieInfoForProducts>();
    info->initWithZombieId(zombieId);
    return info;
}

void ZombieInfoForProducts::initWithZombieId(int id) {
    zombieId = id;
    int n = 1;
    gameplayKind = 12;
    stockLow = 4;
    stockHigh = 6;
    std::string head;
    if (const int z = ordinaryZombieNumber(id)) {
        n = z;
        static const int kKinds[5] = {12, 15, 18, 20, 21};
        // The same numbering as ZombieInfoForGameplay::createWithZombieId, so both must change
        // together.
        gameplayKind = z <= 5 ? kKinds[z - 1] : z + 16;
        // Within a theme: 4/6, 4/6, third 2/4 (swamp, beach) or 4/6, fourth 1/3, fifth 1/1.
        const int place = (z - 1) % 5;
        const int theme = (z - 1) / 5;
        // For 240, z = 8 gives place 2 and theme 1, hence 2/4.
        if (place == 2 && theme <= 1) {
            stockLow = 2;
            stockHigh = 4;
        } else if (place == 3) {
            stockLow = 1;
            stockHigh = 3;
        } else if (place == 4) {
            stockLow = 1;
            stockHigh = 1;
        }
        if (id == 320) { // the snow order puts 320 third, 340 second
            stockLow = 4;
            stockHigh = 6;
        }
    } else if (id == 501) {
        gameplayKind = 42;
    } else if (id == 560) {
        n = 4;
        gameplayKind = 45;
        stockLow = 1;
        stockHigh = 3;
    } else if (id >= 2001 && id <= 2004) {
        n = id - 2000;
        static const int kKinds[4] = {12, 15, 18, 20};
        // Super zombies are represented by the ordinary gameplay kinds of zombies 1..4, not by
        // 62..65.
        gameplayKind = kKinds[n - 1];
        stockLow = 1;
        stockHigh = 1;
        head = "zombie_head_special_" + std::to_string(n) + ".png";
    }
    const std::string number = std::to_string(n);
    // Only the coloured head has a special picture; the grey head and the machine icons are those
    // of ordinary zombie n.
    headImage = head.empty() ? "zombie_head_" + number + ".png" : head;
    headImageGrey = "zombie_head_" + number + "_grey.png";
    machineIcon = "zombie_icon_" + number + "_on_machine.png";
    machineIconGrey = "zombie_icon_" + number + "_on_machine_grey.png";
}

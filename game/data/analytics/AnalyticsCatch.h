#pragma once

// The analytics of a catch in a level (Analytics.h sends it); it reads the
// player's level from the save.

// A catch: "Gameplay:ValueAtLevel<player level>:CatchWith<equipment>:<area>"
// with the number of zombies caught together as its value.
void trackCatchWith(int equipment, int zombieCount, int theme);

// A set-off plutonium zombie that left play:
// "Gameplay:PlutoniumZombie:CatchWith<equipment>:<area>", one zombie as its
// value.
void logPlutoniumZombieCaught(int equipment, int theme);

#pragma once

// The faces and resting heads of zombie heads and of the player's head.
enum FaceTypes : int {
    FACE_NORMAL = 0,
    FACE_HEAD_B = 1,
    FACE_WAR_LIKE_FLASH = 2,
    FACE_EATING = 3,
    FACE_RECOIL = 4,
    FACE_SCARED = 5,
    FACE_WAR_LIKE = 6,
    FACE_BLANK = 7,
    FACE_HURT = 8,
    FACE_DAZED = 9,
    FACE_HEAD_D3 = 10,
    FACE_KNOCKED_OUT = 11,
    FACE_LAUGHING = 12,
    FACE_STUNNED = 13,
    FACE_TALKING_AGITATED = 14,
    FACE_TALKING = 15,
};

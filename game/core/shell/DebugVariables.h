#pragma once

// The process-wide switches and tuning values that code consults instead of
// literal constants. Only the fields in use so far are here; every field keeps
// its shipped default unless a developer tool or test changes it.

#include <memory>

class DebugVariables {
public:
    static std::shared_ptr<DebugVariables> getInstance();

    // Analytics event builders send nothing.
    bool analyticsEventsDisabled = false;
    // The store's product request is not sent; purchases are not offered.
    bool storeRequestsDisabled = false;
    // A release build: no developer tools.
    bool releaseBuild = true;
    // Popups use the large close button of small screens.
    bool largeCloseButton = false;
    // Large popups at scale 0.85 without the vertical offset.
    bool compactPopups = false;
    // The competition popup's rank columns grow 160 points to the top rank
    // instead of 100, and stand 60 points lower.
    bool competitionWideBars = false;
    // Developer set-up steps (only without releaseBuild); the second is a
    // further switch of the main menu's developer step.
    bool setupSwitchA = false;
    bool setupSwitchB = false;
    // Every catch level gets ten wild animals (the game data's animal count
    // answers 10). Building level 204's definition and level 187's layout
    // switch it on for the rest of the run.
    bool fixedChallengeTarget = false;
    // A recording period starts with the next world map, kiosk or gameplay
    // scene; while armed the level catalogue flies the cage ship at 380.
    bool recordingArmed = false;
    // An empty challenge list gets a default entry.
    bool challengeListDefault = true;
    // The consumable "IronDrug" has the effect value 3 (else 1).
    bool ironDrugSwitch = true;
    int forcedLevelNumber = -1;
    bool notificationsIgnoreFlag = false;
    bool interstitialAdsDisabled = false;
    bool rewardedVideoDisabled = false;

    // The shipped flow: splash, tutorial routing of the first play.
    bool normalFlow = true;
    // A beta build: tutorial routing as normalFlow, a build label on the menu.
    bool betaFlow = false;
    // A demo build: no jump into the tutorial, a build label on the menu.
    bool demoBuild = false;
    // A brand-new player stays on the menu instead of jumping to the kiosk.
    bool introRedirectOff = false;
    // The analytics report builders send nothing (the tracker still starts).
    bool analyticsBuildersDisabled = false;
    // 30 frames per second instead of 60.
    bool lowFpsMode = false;
    // How the frame-time smoother reads the last frames.
    bool useMedianFrameTime = false;
    bool useLastFrameTime = false;
    // The physics bodies are drawn over the level.
    bool debugDrawEnabled = false;
    // Zombie behaviour switches of the in-level debug screen.
    bool zombiesIgnorePlayer = false;
    // Zombie tuning of the in-level debug screen: every zombie is made at
    // level 4; the lowest level a zombie is made at; a new zombie keeps its
    // chance of avoiding gaps (clear: forced to 0); the factor of its walk
    // and run speeds.
    bool forceZombieLevel4 = false;
    int zombieMinimumLevel = 1;
    bool zombieChanceKept = true;
    float zombieMotionScale = 1.0f;
    // The notice mark is never shown or hidden; every sight ray is drawn.
    bool zombieMarkerHidden = false;
    bool showRayDebug = false;
    // The ordinary tick's switches: the gain of the walk ramp (weighted 0.01
    // or 0.04 by state), no walking force, the
    // awareness meter frozen, random walking, reactions that end in flight,
    // the meter's holder kept hidden, every meter filling at the fast rate.
    float zombieAwarenessGain = 1.0f;
    bool zombieWalkForceDisabled = false;
    bool zombieAwarenessFrozen = false;
    bool zombiesWanderRandomly = false;
    bool zombieReactionsEndInFlight = true;
    bool zombieAwarenessHolderHidden = false;
    bool zombieInstantNotice = false;
    // Frightened zombies may look for an escape place; escape places are
    // searched up to 50000 points away.
    bool zombiesSeekEscape = true;
    bool zombieUnlimitedSearch = false;
    bool zombiesStayInPlace = false;
    bool spawnMoreZombies = false;
    // The level's spawn check: the countdown between attempts is this factor
    // times 1 to 3 checks of 0.3 s; no hole opens while this many zombies
    // are in play or climbing out.
    float spawnIntervalBase = 0.75f;
    int maxZombies = 20;
    // Baits give off a smell particle every 3rd frame instead of every 6th.
    bool denseSmellParticles = false;
    // The kind of zombie a debug spawn makes (-1: as the level says).
    int debugSpawnedZombieType = -1;
    // Free values that layouts under development read.
    float debugPositionX1 = 0;
    float debugPositionY1 = 0;
    float debugPositionX2 = 0;
    float debugPositionY2 = 0;
    float debugRatio1 = 0, debugRatio2 = 0, debugRatio3 = 0, debugRatio4 = 0, debugRatio5 = 0;
    float debugRatio6 = 0, debugRatio7 = 0, debugRatio8 = 0, debugRatio9 = 0, debugRatio10 = 0;

    // Harpoon ropes: segment length (m), segment count; set: the links take
    // category 0x0080 and mask 0x2600, clear: 0x0100 and 0x0200.
    float ropeSegmentLength = 0.5f;
    int harpoonRopeSegments = 10;
    bool ropeAlternateFilter = true;
    // How a humanoid takes a harpoon with less power than its hit points:
    // non-zero sticks it (hit mode 1), zero lodges it (mode 3).
    int humanoidAttackMode = 1;
    // Game Center views, reports and leaderboard submissions are skipped.
    bool gameCenterDisabled = true;
    // When clear, a score loaded from Game Center is ignored.
    bool gameCenterScoreUpdates = true;
    // In a developer build, the perfect-hunt total the Game Center side starts from.
    int gameCenterDebugScore = 0;
    // A kiosk debug action adds one perfect hunt.
    bool kioskReportsHunts = false;
    // While a recording runs, popups open at scale 0.85 with no vertical offset.
    bool recordingRunning = false;
    // A recording period ended, or was stopped (DebugVariablesRecording.cpp).
    bool recordingFinished = false;
    bool recordingStopped = false;
    // An armed recording runs from the next gameplay scene on; leaving the
    // level ends it.
    void startRecording();
    void stopRecording();
    // The gameplay scene's switches: the level-clear sequence ends the level
    // (and plays the perfect-hunt animation); the end of the level stops
    // before its screens; zombies that carry their own flag take the second
    // handling; every weapon comes with 10000 rounds; the player's run speed
    // factor; levels left while no level number was forced.
    bool perfectHuntEnabled = true;
    bool skipLevelEnding = false;
    bool levelFlagMirror = false;
    bool playerItemsPass = false;
    float playerStartFactor = 1.0f;
    int leftLevelCount = 0;
    // A stored aim angle (the aim assistant's, not -1) is used instead of a
    // recomputed one: shots of an aim-assisted kind follow the gun.
    bool keepAimAngle = true;
    // Harpoon launch speed = 20 x base + 20 x shot power x charge (m/s).
    float harpoonBaseSpeed = 1.3f;
    float harpoonChargeSpeed = 0.8f;
    // Rope pull of the current harpoon (the scene pulls with 1000 x this).
    float harpoonPullStrength = 0.06f;
    // The current harpoon's tier (1, 2 or 3) and catalogue level.
    float harpoonTier = 1.0f;
    float harpoonLevel = 1.0f;
    // A harpoon's power: tier + round(level x charge), or with this switch
    // round((tier + level - 1) x charge) + 1.
    bool harpoonTierCounts = false;
    // Set: the cage ship's door starts closed (clear: open).
    bool shipPlacementMode = true;
    // The player's aiming and shooting switches.
    // A HUD aim angle is mirrored (180 - a) while the player faces left.
    bool mirrorAimAngle = true;
    // A kept aim angle counts as a pressed fire input.
    bool keptAngleFires = false;
    // Shots charge while the fire control is held (else half power).
    bool chargedShots = true;
    // After the humanoid's own handling of a melee hit, the player's
    // follow-up step: the hit knocks the player out.
    bool playerFollowUpStep = true;
    // Seconds between shots of the current harpoon (also its full charge).
    float harpoonReloadTime = 0.8f;
    // Handed to the crosshair when it is made; the crosshair is hidden.
    bool crosshairDebugOption = false;
    bool hideCrosshair = false;
    // In a developer build the debug screen opens on request only while this
    // is clear; the HUD's debug button shows then.
    bool debugScreenBlocked = true;
    // Every screen hides its own controls, counters and labels.
    bool hideUserInterface = false;
    // How the kiosk lays out its machines. 1 (shipped): a machine's upgrade
    // stars and upgrade entry live on the build button under it and machines
    // are tapped by their outline; 0: an owned machine has no build button
    // but a touch area of its own; 2: build buttons of owned machines sit
    // lower; any other value puts them out of the world.
    int kioskLayoutMode = 1;
    // Alternative aiming (developer layout): the HUD's free touches steer.
    bool crosshairAimMode = false;
    // A bite shows the bait's next picture and kicks it; when clear, bites
    // only count toward its end.
    bool baitBiteFeedback = true;
    // Spawn holes apply their awareness range to the player (450 points in
    // the snow and city, 300 elsewhere), and open or close their hatch (the
    // bait-needed indicator) as a bait comes into sight.
    bool spawnPointRangeCheck = true;
    bool spawnPointHatch = true;

    // The catch level's developer switches.
    // The level shows its number in red.
    bool showLevelNumber = false;
    // Levels with a special start (the ship's entry with the player aboard,
    // the HUD behind black bars) skip it: the player starts free.
    bool specialLevelOverride = false;
    // Every level is one flat ground from (-1000, -300) to (1000, 600)
    // without pits.
    bool flatDebugLevel = false;
    // Extra zombies (kind 11, or `forcedZombieKind` when that is not 0) at
    // the level's start, counted in its total.
    int extraZombieCount = 0;
    int forcedZombieKind = 0;
    // Breakable hiding places appear in every theme.
    bool alwaysPlaceExtras = false;
    // Every decoration area that may hold a breakable one does.
    bool alwaysRandomAreaItem = false;

    // The area themes' switches.
    // The layouts lay only a debug ground (one flat fill; the swamp its fixed
    // test ground) instead of the level.
    bool flatGroundOnly = false;
    // The sky is one stretched gradient sprite held on screen; off, a row of
    // sky tiles moving in parallax.
    bool alternateSky = true;
    // The swamp's fog and the beach's clouds show.
    bool themeForegroundVisible = true;
    // Background drifts (fog, clouds) stand still.
    bool staticScenery = false;
    // Where a theme's debug background node is put.
    float debugBackgroundOffsetX = 0;
    float debugBackgroundOffsetY = 0;

    // The level tick's aim preview extrapolates only the flight time above
    // the threshold (s), at the scale (points per second).
    float aimLeadThreshold = 0.2f;
    float aimLeadScale = 260.0f;
    // The gameplay scene resets each projectile's value to 1 before its step.
    bool projectileValueReset = true;
    // Breakables change their look by damage stage floor(4 x ratio + 1).
    bool breakableDamageStages = true;
    // The player's head update also polls the HUD's shoot input.
    bool playerPollsShoot = false;
    // The droid popup's button also runs the game data's droid step.
    bool droidPopupExtraStep = false;
    // The analytics service is never started.
    bool analyticsServiceDisabled = false;
};

// Shared by the game's tests: puts the whole game state back to a known start, and a reference generator.
#ifndef VEKMORA_TESTS_TEST_GAME_FIXTURE_H
#define VEKMORA_TESTS_TEST_GAME_FIXTURE_H

#include <gtest/gtest.h>

#include <ctype.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "game/game.h"
#include "game/state_list.h"
#include "platform/win32.h"
#include "tools/sim/hold_keys.h"

// The generator's rule, kept apart from the game's so a test can predict the values a step takes.
struct ReferenceRandom {
    uint32_t state;
    int32_t Next()
    {
        state = state * 214013u + 2531011u;
        return (int32_t)((state >> 16) & 0x7FFF);
    }
};

// Names a parameterised case after its name field, in the letters, digits and underscores a test name takes.
struct CaseNamed {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        std::string name;
        for (const char *c = info.param.name; *c; c++)
            name += isalnum((unsigned char)*c) ? *c : '_';
        return name;
    }
};

// Every test starts from a started game with empty pools, the player at (40, 240), the generator at 1.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGame(); }

    // The start every test gets; a test that sweeps seeds calls it again before each.
    void ResetGame()
    {
#define ZERO_STATE(name) memset(&name, 0, sizeof name);
        GAME_STATE_EACH(ZERO_STATE)
#undef ZERO_STATE
        player.x = 40;
        player.y = 240;
        player.alive = true;
        gameStarted = true;
        SeedRandom(1);
        HoldKeys({});
    }

    // Places an alive enemy in slot, driven by behaviour, and moves the cursor past it.
    Actor &PlaceEnemy(int32_t slot, Behaviour behaviour, int32_t x, int32_t y, int32_t hp = 1)
    {
        Actor &enemy = enemies[slot];
        enemy.x = x;
        enemy.y = y;
        enemy.aux = x;
        enemy.baseY = y;
        enemy.hp = hp;
        enemy.alive = true;
        behaviours[slot] = behaviour;
        enemyCursor = (slot + 1) % POOL_SIZE;
        return enemy;
    }

    Actor &PlaceShot(int32_t slot, int32_t x, int32_t y)
    {
        Actor &shot = shots[slot];
        shot.x = x;
        shot.y = y;
        shot.aux = 8;
        shot.alive = true;
        return shot;
    }

    int32_t AliveEnemies() const
    {
        int32_t count = 0;
        for (const Actor &enemy : enemies)
            count += enemy.alive ? 1 : 0;
        return count;
    }

    int32_t AliveShots() const
    {
        int32_t count = 0;
        for (const Actor &shot : shots)
            count += shot.alive ? 1 : 0;
        return count;
    }
};

#endif

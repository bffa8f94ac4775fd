// The game: its state, the frame driver and the routines the frame calls.
#ifndef VEKMORA_GAME_GAME_H
#define VEKMORA_GAME_GAME_H

#include <stdint.h>

// The one record of the player, a shot or an enemy.
struct Actor {
    int32_t x;
    int32_t y;
    // One number whose meaning is the actor's: a shot's horizontal speed (player.cpp), an orbiter's centre
    // x (BehaveOrbit; every spawned enemy starts with it at its x), a wave follower's phase, 1..8
    // (behaviours_wave.cpp). No other behaviour reads it.
    int32_t aux;
    // Centre line of orbiting and weaving enemies.
    int32_t baseY;
    int32_t hp;
    bool alive;
};

// Drives one enemy for one frame: moves it, draws it, may free it or create others, hit-tests it.
typedef void (*Behaviour)(Actor &enemy);

enum { POOL_SIZE = 64 };

// Where the player's ship may be, its sprite's top-left corner in client pixels: kept there by
// UpdatePlayer, checked by the simulator's --check.
static const int32_t PLAYER_MIN_X = 0;
static const int32_t PLAYER_MAX_X = 590;
static const int32_t PLAYER_MIN_Y = 50;
static const int32_t PLAYER_MAX_Y = 460;

// Turn per frame of weaving and orbiting enemies: pi/32 rounded to single precision (bits 0x3DC90FDB).
static const float ANGLE_STEP = 0.098174773156642913818359375f;

// The game state, in static storage and zero at start.
extern Actor player;
extern Actor shots[POOL_SIZE];
extern int32_t shotCursor;
extern Actor enemies[POOL_SIZE];
// behaviours[i] drives enemies[i].
extern Behaviour behaviours[POOL_SIZE];
extern int32_t enemyCursor;
// Frames run so far; the game clock. Wraps from 2^31-1 to 0.
extern int32_t frameCount;
// Difficulty, 0..4; it only ever rises.
extern int32_t level;
// Enemies destroyed by shots; stays at 2^31-1 once it gets there.
extern int32_t kills;
extern bool gameStarted;

// Called by every creation of a shot or an enemy: looks only at the slot at *cursor. When it is free,
// marks it alive, advances the cursor and returns its index; when it is busy, returns -1 and leaves
// the cursor alone. The caller fills the fields (and, for enemies, behaviours[index]).
int32_t TakeRingSlot(Actor *pool, int32_t *cursor);

// Called once, by the game's first frame (and by the simulator to reseed): sets the generator's state.
void SeedRandom(uint32_t seed);
// Called by the game wherever it takes a random number: the next value, 0..32767.
int32_t NextRandom(void);
// Called by the simulator to record the generator's state; the game never reads it.
uint32_t RandomState(void);

// Called by RunGameFrame before anything else (and by the simulator before its first frame):
// places the player and seeds the generator from the calendar time, once per run.
void StartGameOnce(void);

// Called by the main loop once per active frame, after the back buffer has been filled with white.
void RunGameFrame(void);

// Called by RunGameFrame: keys, player movement, firing, shot motion, drawing of the player and shots.
void UpdatePlayer(void);

// Called by RunGameFrame after UpdatePlayer: spawning, one update of every alive enemy, level changes.
void UpdateEnemies(void);

// Called by the behaviours: the shots take the enemy's hit points; frees shots, the enemy, counts kills.
void HitTestShots(Actor &enemy);

// The behaviours, one per enemy kind, called by UpdateEnemies' update pass through behaviours[]; each is
// listed again in game/state_list.h.
void BehaveWrap(Actor &enemy);
void BehaveJitter(Actor &enemy);
void BehaveDrift(Actor &enemy);
void BehaveSplit(Actor &enemy);
void BehaveChase(Actor &enemy);
void BehaveOrbit(Actor &enemy);
void BehaveApproach(Actor &enemy);
void BehaveWaveLeader(Actor &enemy);
void BehaveClimb(Actor &enemy);
void BehaveDive(Actor &enemy);
void BehaveWaveFollower(Actor &enemy);

// The kinds the director creates, entry r mod SpawnPoolLength(); closed by a null entry.
extern const Behaviour SpawnPool[];
int32_t SpawnPoolLength(void);

#endif

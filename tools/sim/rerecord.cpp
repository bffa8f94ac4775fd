// vekmora-rerecord: a replay's seed and keys played again headless and recorded anew by the game's own
// recorder, under this build's rules; scripts/rerecord-replay.sh makes the golden replay with it.
#include <stdio.h>

#include "applib/frame_step.h"
#include "applib/renderer.h"
#include "applib/replay_record.h"
#include "applib/replay_text.h"
#include "base/quote.h"
#include "game/game.h"

static const char USAGE[] = "usage: vekmora-rerecord OLD.replay NEW.replay";

// The replay held, released however the run ends.
struct ReplayHeld {
    Replay replay = {};
    ~ReplayHeld() { FreeReplay(&replay); }
};

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "%s\n", USAGE);
        return 2;
    }
    ReplayHeld old;
    char error[REPLAY_ERROR_SIZE];
    if (ReadReplayFile(argv[1], &old.replay, error) != REPLAY_FILE_READ) {
        fprintf(stderr, "vekmora-rerecord: %s\n", error);
        return 2;
    }
    if (!InitRenderer(nullptr)) {
        fprintf(stderr, "vekmora-rerecord: out of memory for the back buffer\n");
        return 1;
    }

// the game as the simulator starts it, recorded as the window's loop records a run: its frames, its keys
    StartGameOnce();
    SeedRandom(old.replay.seed);
    StartRecording(argv[2]);
    ReplayPlayback playback = {};
    for (int32_t frame = 0; frame < old.replay.frames; frame++) {
        uint8_t keys = ReplayKeysAt(&old.replay, &playback, frame);
        RecordBeforeFrame(keys);
        RunFrame(keys);
        RecordAfterFrame();
    }
    FinishRecording();

// the recorder says its own troubles and lets the run go on: what it wrote must be the whole run
    ReplayHeld made;
    if (ReadReplayFile(argv[2], &made.replay, error) != REPLAY_FILE_READ || !made.replay.ended ||
        made.replay.frames != old.replay.frames || made.replay.seed != old.replay.seed) {
        fprintf(stderr, "vekmora-rerecord: %s holds no whole replay of the %ld frames\n", Printable(argv[2]).c_str(),
                (long)old.replay.frames);
        return 1;
    }
    return 0;
}

#!/usr/bin/env python3
"""What the keys of a recorded replay did to the ship, from the simulator's dump of it: for each stretch of
frames with the same keys held, the ship moved the way its arrows say (and not at all without one) and new
shots appeared exactly when fire was held. Prints a line per stretch; exit status 1 when one is wrong, or
when the replay's keys are not KEYS... in that order (the first stretch, before any keys line, holds none).

Usage: replay_motion.py REPLAY DUMP KEYS...   (KEYS as the replay writes them: R, US, - ...)
"""
import json
import sys


def stretches(replay_path):
    """(first frame, keys) of each keys line, after the stretch of no key that comes before them."""
    found = [(0, "-")]
    with open(replay_path) as replay:
        for line in replay:
            words = line.split()
            if len(words) == 2 and words[0].isdigit():
                found.append((int(words[0]), words[1]))
    return found


def new_shots(before, after):
    """Shots fired between two frames: a slot alive now and not before, or alive again nearer the start."""
    old = {shot["slot"]: shot["x"] for shot in before["shots"]}
    return sum(1 for shot in after["shots"] if shot["slot"] not in old or shot["x"] < old[shot["slot"]])


def main():
    replay_path, dump_path, wanted = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(dump_path) as dump:
        frames = [json.loads(line) for line in dump]
    held = stretches(replay_path)
    got = [keys for _, keys in held]
    if got != ["-"] + wanted:
        print(f"the replay holds the keys {' '.join(got)}, not - {' '.join(wanted)}")
        return 1
    wrong = 0
    for i, (start, keys) in enumerate(held):
        end = held[i + 1][0] if i + 1 < len(held) else len(frames)
        if end <= start or end > len(frames):
            print(f"keys {keys} from frame {start}: no frames in the dump")
            wrong += 1
            continue
        first = frames[start - 1] if start > 0 else frames[0]
        last = frames[end - 1]
        dx = last["player"]["x"] - first["player"]["x"]
        dy = last["player"]["y"] - first["player"]["y"]
        fired = sum(new_shots(frames[f - 1], frames[f]) for f in range(max(start, 1), end))
        want_dx = ("R" in keys) - ("L" in keys)
        want_dy = ("D" in keys) - ("U" in keys)
        sign = lambda v: (v > 0) - (v < 0)
        right = sign(dx) == want_dx and sign(dy) == want_dy and (fired > 0) == ("S" in keys)
        wrong += not right
        print(f"{'ok' if right else 'WRONG'}: keys {keys} over frames {start}-{end - 1}: ship moved by "
              f"({dx}, {dy}), {fired} shot(s) fired")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())

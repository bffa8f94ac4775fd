// The clip writer of a simulator built without FFmpeg's libraries (the Windows one): it makes no clips.
#include "tools/sim/clip.h"

#include "base/quote.h"

ClipWriter *StartClip(const ClipRequest &clip, bool &unavailable, std::string &error)
{
    unavailable = true;
    error = "--video " + Printable(clip.path) + ": this simulator is built without FFmpeg's libraries and makes no "
            "clips (the Linux one, built where they are installed, makes them)";
    return nullptr;
}

bool AddClipFrame(ClipWriter *, int64_t, const uint32_t *, int32_t, int32_t, std::string &)
{
    return true;
}

bool FinishClip(ClipWriter *, OutputFile &, std::string &)
{
    return true;
}

void FreeClip(ClipWriter *)
{
}

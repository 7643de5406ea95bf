// CWPlayerInterface: scripts read the position the player last read, the program's frame rate and time
// mode and the state of the player's media graph, and drive the player through its control routines
// (which do nothing, or what an empty graph allows, while no film is loaded).
#include "CWRubyIntfPlayer.h"

#include "CWRubyCommon.h"
#include "GlobalUnit.h"
#include "MediaGraph.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"

#include "RubyApi.h"

namespace {

using R = TScriptResult;

// The state of the graph as scripts number it: 0 no film (or a state that cannot be read), 1 paused,
// 2 running, 3 stopped. A change still under way counts as the state it goes to.
int playerState()
{
    if (!frmPlayer || !frmPlayer->GraphActive() || !frmPlayer->FGraph)
        return 0;
    switch (frmPlayer->FGraph->TargetState()) {
    case GST_STATE_PLAYING:
        return 2;
    case GST_STATE_PAUSED:
        return 1;
    case GST_STATE_READY:
    case GST_STATE_NULL:
        return 3;
    default:
        return 0;
    }
}

VALUE get_current_time(VALUE)
{
    LogScriptLine(QStringLiteral("get_current_time"));
    return ScriptCall([] { return R::Real(double(CurrentPlayTime)); });
}

VALUE get_current_frame(VALUE)
{
    LogScriptLine(QStringLiteral("get_current_frame"));
    return ScriptCall([] { return R::Int(CurrentPlayFrame); });
}

VALUE get_current_fps(VALUE)
{
    LogScriptLine(QStringLiteral("get_current_fps"));
    return ScriptCall([] { return R::Real(double(GlobalFPS)); });
}

VALUE get_current_time_mode(VALUE)
{
    LogScriptLine(QStringLiteral("get_current_time_mode"));
    return TimeModeToRuby(ProgramTimeMode);
}

VALUE get_current_state(VALUE)
{
    LogScriptLine(QStringLiteral("get_current_state"));
    return ScriptCall([] { return R::Int(playerState()); });
}

VALUE get_current_player_mode(VALUE)
{
    LogScriptLine(QStringLiteral("get_current_player_mode"));
    return ScriptCall([] { return R::Int(frmPlayer && frmPlayer->GraphActive() && frmPlayer->DVDMode() ? 1 : 0); });
}

template <void (*Control)()> VALUE control(const char *Name)
{
    LogScriptLine(QString::fromLatin1(Name));
    return ScriptCall([] {
        Control();
        return R::Bool(true);
    });
}

VALUE play_film(VALUE)
{
    return control<&PlayVideo>("play");
}

VALUE pause_film(VALUE)
{
    return control<&PauseVideo>("pause");
}

VALUE stop_film(VALUE)
{
    return control<&StopVideo>("stop");
}

VALUE seek_to_frame(VALUE, VALUE frame)
{
    TraceScriptCall("seek_to_frame", {frame});
    const Int64 to = ArgFrame(frame);
    return ScriptCall([&] {
        SeekToFrame(to);
        return R::Bool(true);
    });
}

VALUE seek_to_time(VALUE, VALUE seconds)
{
    TraceScriptCall("seek_to_time", {seconds});
    const double to = ArgFloat(seconds);
    return ScriptCall([&] {
        SeekToTime(to);
        return R::Bool(true);
    });
}

const TScriptFunction functions[] = {
    ScriptFunction<&get_current_time>("get_current_time"),
    ScriptFunction<&get_current_frame>("get_current_frame"),
    ScriptFunction<&get_current_fps>("get_current_fps"),
    ScriptFunction<&get_current_time_mode>("get_current_time_mode"),
    ScriptFunction<&get_current_state>("get_current_state"),
    ScriptFunction<&get_current_player_mode>("get_current_player_mode"),
    ScriptFunction<&play_film>("play"),
    ScriptFunction<&pause_film>("pause"),
    ScriptFunction<&stop_film>("stop"),
    ScriptFunction<&seek_to_frame>("seek_to_frame"),
    ScriptFunction<&seek_to_time>("seek_to_time"),
};

} // namespace

std::span<const TScriptFunction> CWPlayerInterfaceFunctions()
{
    return functions;
}

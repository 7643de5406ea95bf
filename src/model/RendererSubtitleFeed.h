#pragma once
// Subtitle files of every format the program reads, as the SSA/ASS script that the graph's own subtitle
// renderer takes (MediaGraph::SetSubtitleFile). The renderer is handed the file, as a DirectVobSub
// filter would be: the file is read here, not the list in memory.
//
// The media detection below the model hands the renderer its file through a reader the program installs
// at start (SetRendererSubtitleFeedReader in VokMediaDetect.h): ReadRendererSubtitleFeed is that reader.
#include <QString>
#include <memory>

#include "DelphiTypes.h"

struct TAssSubtitleFeed;
class TGenSubtitles;

// The file's subtitles as a script for the renderer: an SSA/ASS file as its own script (its styles
// kept); any other format read as the program reads it (format and text encoding detected, frames
// counted at Fps) and written as events of one plain style, each line with the bold, italic,
// underline and strike-out of its style and the SubRip tags its text keeps as override tags. Null, with the reason in Why, for a file that cannot be read
// or holds no subtitles.
std::shared_ptr<const TAssSubtitleFeed> ReadRendererSubtitleFeed(const QString &FileName, Extended Fps, QString &Why);

// The subtitles of a document as such a script; subtitles without an end last until the next one
// starts (three seconds at most, or for the last one).
void SubtitlesToAssFeed(const TGenSubtitles &Subs, TAssSubtitleFeed &Feed);

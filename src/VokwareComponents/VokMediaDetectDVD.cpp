// The media detection's DVD title table, read from the disc's IFO files through libdvdread: titles,
// chapters, and the video, audio and subpicture attributes of each title set.
#include "VokMediaDetectElements.h"

#include <QHash>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

using namespace mediadetect;

namespace {

// Fills a TVokDVDInfo from a disc's IFO files. GetDVDInfo passes on the path of a graph that plays
// a DVD; GetDVDInfoFromPath walks the title table in the disc's main IFO and, for each title,
// reads the IFO of its title set. The small readers above it turn libdvdread's packed fields into
// plain sizes, rates and language codes. IFO handles depend on the open reader, so they are closed
// before it.
void readVideoAttributes(const video_attr_t &attr, TDVDVideoAttributes &out)
{
    out.MpegVersion = attr.mpeg_version == 0 ? 1 : 2;
    const bool pal = attr.video_format == 1;
    // Fields per second rather than frames: PAL's 25 frames give 50.
    out.FrameRate = pal ? 50 : 60;
    const int fullHeight = pal ? 576 : 480;
    switch (attr.picture_size) {
    case 0: out.Width = 720; out.Height = fullHeight; break;
    case 1: out.Width = 704; out.Height = fullHeight; break;
    case 2: out.Width = 352; out.Height = fullHeight; break;
    // Half height as well as half width: 352x288 for PAL, 352x240 otherwise.
    default: out.Width = 352; out.Height = fullHeight / 2; break;
    }
    if (attr.display_aspect_ratio == 3) {
        out.AspectX = 16;
        out.AspectY = 9;
    } else {
        out.AspectX = 4;
        out.AspectY = 3;
    }
}

void readAudioAttributes(const audio_attr_t &attr, TDVDAudioAttributes &out)
{
    // The IFO's coding mode; MPEG sound with dynamic range control has it in its quantisation bits.
    const bool drc = attr.quantization == 1;
    // The quantisation bit matters only for formats 2 and 3: format 3 gives 4 with it and 3
    // without. Values not listed, such as 1 and 5, become 8.
    switch (attr.audio_format) {
    case 0: out.Format = 0; break;
    case 2: out.Format = drc ? 2 : 1; break;
    case 3: out.Format = drc ? 4 : 3; break;
    case 4: out.Format = 5; break;
    case 6: out.Format = 6; break;
    case 7: out.Format = 7; break;
    default: out.Format = 8; break;
    }
    out.Frequency = attr.sample_frequency == 1 ? 96000 : 48000;
    // The disc stores the count less one, so a stored 5 means 6 channels.
    out.Channels = quint8(attr.channels + 1);
}

QString dvdLanguage(uint16_t code)
{
    // The first letter is in the high byte: 0x656E gives "en".
    const char two[3] = {char(code >> 8), char(code & 0xFF), 0};
    if (two[0] < 'a' || two[0] > 'z' || two[1] < 'a' || two[1] > 'z')
        return QString();
    return iso6392Code(QString::fromLatin1(two));
}

} // namespace

void GetDVDInfoFromPath(const QString &Path, TVokDVDInfo &Info)
{
    Info = TVokDVDInfo();
    dvd_reader_t *dvd = OpenDVDReader(Path);
    if (!dvd)
        return;
    ifo_handle_t *vmg = ifoOpen(dvd, 0);
    if (vmg && vmg->tt_srpt) {
        Info.TitleCount = vmg->tt_srpt->nr_of_srpts;
        // One entry more than there are titles; the loop fills indexes 0 to TitleCount - 1 and the
        // last keeps its defaults.
        Info.Titles.resize(int(Info.TitleCount) + 1);
        QHash<int, ifo_handle_t *> titleSets;
        for (quint32 i = 0; i < Info.TitleCount; ++i) {
            const title_info_t &title = vmg->tt_srpt->title[i];
            TVokDVDTitleInfo &out = Info.Titles[int(i)];
            out.Chapters = title.nr_of_ptts;
            const int vts = title.title_set_nr;
            // Titles may share a title set, so each IFO is opened once. A failed open is stored as
            // null and not tried again.
            if (!titleSets.contains(vts))
                titleSets.insert(vts, ifoOpen(dvd, vts));
            ifo_handle_t *vtsi = titleSets.value(vts);
            // Without its title set the title keeps just its chapter count.
            if (!vtsi || !vtsi->vtsi_mat)
                continue;
            const vtsi_mat_t *mat = vtsi->vtsi_mat;
            readVideoAttributes(mat->vts_video_attr, out.TitleAttributes.Video);
            readVideoAttributes(mat->vtsm_video_attr, out.MenuAttributes.Video);
            out.TitleAttributes.AudioStreamCount = qMin<quint32>(mat->nr_of_vts_audio_streams, 8);
            for (quint32 a = 0; a < out.TitleAttributes.AudioStreamCount; ++a) {
                TDVDAudioAttributes audio;
                readAudioAttributes(mat->vts_audio_attr[a], audio);
                out.TitleAttributes.AudioStreams.append(audio);
                // Appended even when empty, so languages and streams keep the same indexes.
                out.TitleAttributes.AudioLanguages.append(dvdLanguage(mat->vts_audio_attr[a].lang_code));
            }
            out.TitleAttributes.SubpictureStreamCount = qMin<quint32>(mat->nr_of_vts_subp_streams, 32);
            for (quint32 s = 0; s < out.TitleAttributes.SubpictureStreamCount; ++s)
                out.TitleAttributes.SubpictureLanguages.append(dvdLanguage(mat->vts_subp_attr[s].lang_code));
        }
        for (ifo_handle_t *h : titleSets)
            if (h)
                ifoClose(h);
    }
    if (vmg)
        ifoClose(vmg);
    DVDClose(dvd);
}

void GetDVDInfo(MediaGraph *Graph, TVokDVDInfo &Info)
{
    // Cleared here too, so a null or non-DVD graph leaves no old titles behind.
    Info = TVokDVDInfo();
    if (Graph && Graph->IsDVD())
        GetDVDInfoFromPath(Graph->DVDPath(), Info);
}

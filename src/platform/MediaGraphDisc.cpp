// Opening a DVD in the media graph (MediaGraph.h): where a disc's files lie, its titles and volume
// label as libdvdread reads them, the refusal of an encrypted disc, and the graph that plays it.
#include "MediaGraph.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

namespace {

// Looks at the first packs of the first title set: a video or audio packet with its scrambling bits
// set means the disc is encrypted (CSS).
bool dvdIsEncrypted(dvd_reader_t *dvd)
{
    ifo_handle_t *vmg = ifoOpen(dvd, 0);
    if (!vmg)
        return false;
    int vts = 1;
    if (vmg->tt_srpt && vmg->tt_srpt->nr_of_srpts > 0)
        vts = vmg->tt_srpt->title[0].title_set_nr;
    ifoClose(vmg);
    dvd_file_t *file = DVDOpenFile(dvd, vts, DVD_READ_TITLE_VOBS);
    if (!file)
        return false;
    bool scrambled = false;
    unsigned char block[DVD_VIDEO_LB_LEN];
    for (int lb = 0; lb < 64 && !scrambled; ++lb) {
        if (DVDReadBlocks(file, lb, 1, block) != 1)
            break;
        if (block[0] != 0 || block[1] != 0 || block[2] != 1 || block[3] != 0xBA)
            continue;
        int pos = 14 + (block[13] & 0x07);
        while (pos + 7 < DVD_VIDEO_LB_LEN && block[pos] == 0 && block[pos + 1] == 0 && block[pos + 2] == 1) {
            const int streamId = block[pos + 3];
            const int length = (block[pos + 4] << 8) | block[pos + 5];
            const bool pes = streamId == 0xBD || (streamId >= 0xC0 && streamId <= 0xEF);
            if (pes && (block[pos + 6] & 0x30) != 0) {
                scrambled = true;
                break;
            }
            pos += 6 + length;
        }
    }
    DVDCloseFile(file);
    return scrambled;
}

} // namespace

QString DVDRootPath(const QString &folderOrDevice)
{
    QFileInfo fi(QDir::cleanPath(folderOrDevice));  // without a trailing "/"
    // An IFO file (VIDEO_TS.IFO or a title set's) stands for the folder it lies in.
    if (fi.isFile() && fi.suffix().compare(QLatin1String("IFO"), Qt::CaseInsensitive) == 0)
        fi = QFileInfo(fi.absolutePath());
    if (fi.isDir() && fi.fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        return fi.absolutePath();
    if (fi.isDir())
        return fi.absoluteFilePath();
    return folderOrDevice;
}

dvd_reader_t *OpenDVDReader(const QString &folderOrDevice)
{
    const QString path = DVDRootPath(folderOrDevice);
    // libdvdread keeps the memory of a reader it failed to open; a path with nothing there is not tried.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    return DVDOpen(QFile::encodeName(path).constData());
}

namespace {

// The number of titles the disc's table of titles lists (0 when it cannot be read).
int dvdTitleCount(dvd_reader_t *dvd)
{
    ifo_handle_t *vmg = ifoOpen(dvd, 0);
    if (!vmg)
        return 0;
    const int count = vmg->tt_srpt ? int(vmg->tt_srpt->nr_of_srpts) : 0;
    ifoClose(vmg);
    return count;
}

// The label written on a disc or image: the UDF volume identifier, else the ISO 9660 one.
QString discLabel(const QString &path)
{
    dvd_reader_t *dvd = OpenDVDReader(path);
    if (!dvd)
        return {};
    char name[33] = {};
    QString label;
    if (DVDUDFVolumeInfo(dvd, name, sizeof name, nullptr, 0) == 0)
        label = QString::fromLatin1(name);
    if (label.trimmed().isEmpty() && DVDISOVolumeInfo(dvd, name, sizeof name, nullptr, 0) == 0)
        label = QString::fromLatin1(name);
    DVDClose(dvd);
    return label.trimmed();
}

QString realVolumeLabel(const QString &folderOrDevice)
{
    const QString path = DVDRootPath(folderOrDevice);
    if (QFileInfo(path).isDir())
        return QStorageInfo(path).name().trimmed();
    return discLabel(path);
}

// Whether Name is no file name: empty, or dots alone ("." and ".." name folders).
bool isOnlyDots(const QString &Name)
{
    return std::all_of(Name.cbegin(), Name.cend(), [](QChar c) { return c == QLatin1Char('.'); });
}

TVolumeLabelReader &volumeLabelReader()
{
    static TVolumeLabelReader reader;
    return reader;
}

// A time of the IFO files (hours, minutes, seconds and frames in BCD; the frame rate in the frames'
// top bits: 01 25 frames a second, 11 30) in seconds.
Extended ifoSeconds(const dvd_time_t &time)
{
    auto bcd = [](unsigned v) { return int((v >> 4) * 10 + (v & 0x0F)); };
    const Extended rate = (time.frame_u >> 6) == 3 ? Extended(30000) / 1001 : Extended(25);
    return Extended(bcd(time.hour) * 3600 + bcd(time.minute) * 60 + bcd(time.second)) + bcd(time.frame_u & 0x3F) / rate;
}

// The playing time of a program chain's cells before cell First (1-based); the cells of an angle block
// count once.
Extended cellsBefore(const pgc_t &pgc, int First)
{
    Extended seconds = 0;
    for (int cell = 0; cell + 1 < First && cell < pgc.nr_of_cells; ++cell) {
        const cell_playback_t &c = pgc.cell_playback[cell];
        if (c.block_type == BLOCK_TYPE_ANGLE_BLOCK && c.block_mode != BLOCK_MODE_FIRST_CELL)
            continue;
        seconds += ifoSeconds(c.playback_time);
    }
    return seconds;
}

} // namespace

std::vector<TDVDTitleSpan> ReadDVDTitleSpans(const QString &folderOrDevice)
{
    std::vector<TDVDTitleSpan> spans;
    dvd_reader_t *dvd = OpenDVDReader(folderOrDevice);
    if (!dvd)
        return spans;
    ifo_handle_t *vmg = ifoOpen(dvd, 0);
    const int titles = vmg && vmg->tt_srpt ? int(vmg->tt_srpt->nr_of_srpts) : 0;
    spans.resize(size_t(titles));
    for (int t = 0; t < titles; ++t) {
        const title_info_t &info = vmg->tt_srpt->title[t];
        ifo_handle_t *vts = ifoOpen(dvd, info.title_set_nr);
        if (!vts)
            continue;
        // The title's chapters in their order, each a program of one of the title's program chains;
        // the chains play one after the other.
        if (vts->vts_ptt_srpt && vts->vts_pgcit && info.vts_ttn >= 1 && info.vts_ttn <= vts->vts_ptt_srpt->nr_of_srpts) {
            const ttu_t &title = vts->vts_ptt_srpt->title[info.vts_ttn - 1];
            TDVDTitleSpan &span = spans[size_t(t)];
            int chain = 0;          // the chain of the chapter before
            Extended chainStart = 0; // where that chain starts in the title
            bool known = true;
            for (int c = 0; c < title.nr_of_ptts && known; ++c) {
                const ptt_info_t &ptt = title.ptt[c];
                known = ptt.pgcn >= 1 && ptt.pgcn <= vts->vts_pgcit->nr_of_pgci_srp;
                const pgc_t *pgc = known ? vts->vts_pgcit->pgci_srp[ptt.pgcn - 1].pgc : nullptr;
                known = pgc && ptt.pgn >= 1 && ptt.pgn <= pgc->nr_of_programs && pgc->program_map;
                if (!known)
                    break;
                if (chain != 0 && ptt.pgcn != chain)
                    chainStart = span.Length;
                if (ptt.pgcn != chain) {
                    chain = ptt.pgcn;
                    span.Length = chainStart + ifoSeconds(pgc->playback_time);
                }
                span.ChapterStarts.push_back(chainStart + cellsBefore(*pgc, pgc->program_map[ptt.pgn - 1]));
            }
            if (!known)
                span = TDVDTitleSpan();
        }
        ifoClose(vts);
    }
    if (vmg)
        ifoClose(vmg);
    DVDClose(dvd);
    return spans;
}

QString DVDVolumeLabel(const QString &folderOrDevice)
{
    if (const TVolumeLabelReader &reader = volumeLabelReader())
        return reader(folderOrDevice);
    return realVolumeLabel(folderOrDevice);
}

void SetVolumeLabelReader(TVolumeLabelReader Reader)
{
    volumeLabelReader() = std::move(Reader);
}

QString DVDDiscName(const QString &folderOrDevice)
{
    const QString root = DVDRootPath(folderOrDevice);
    const QFileInfo fi(root);
    if (fi.isDir()) {
        // A mount folder is named by the system (or by the label already); the label is the disc's own.
        const QString canonical = fi.canonicalFilePath();
        if (!canonical.isEmpty() && QStorageInfo(canonical).rootPath() == canonical) {
            if (const QString label = DVDVolumeLabel(root); !isOnlyDots(label))
                return label;
        }
        return fi.fileName();
    }
    if (fi.isFile()) {
        // An image whose name is its extension alone (".iso") or dots before it ("...iso") leaves no name
        // ("", ".."): the label written on the disc names it then, else the image's name without the dots
        // it begins with (never the image's own name, which Save As would write over), else the folder
        // holding it.
        const QString bare = fi.completeBaseName();
        if (!isOnlyDots(bare))
            return bare;
        if (const QString label = DVDVolumeLabel(root); !isOnlyDots(label))
            return label;
        QString name = fi.fileName();
        while (name.startsWith(QLatin1Char('.')))
            name.remove(0, 1);
        return name.isEmpty() ? fi.absoluteDir().dirName() : name;
    }
    const QString label = DVDVolumeLabel(root);
    return isOnlyDots(label) ? QString() : label;
}

QString DVDDiscFolder(const QString &folderOrDevice)
{
    const QString root = DVDRootPath(folderOrDevice);
    const QFileInfo fi(root);
    if (fi.isDir())
        return fi.absoluteFilePath();
    if (fi.isFile())
        return fi.absolutePath();
    return QString();
}

bool MediaGraph::RenderDVD(const QString &folderOrDevice)
{
    EnsureGStreamer();
    Clear();
    m_lastError.clear();
    m_openStatus = TMediaOpenStatus();
    if (folderOrDevice.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("No DVD was named.");
        m_openStatus.Result = TMediaOpenResult::InvalidArgument;
        return false;
    }
    const QString path = DVDRootPath(folderOrDevice);
    if (!QFileInfo::exists(path)) {
        m_lastError = QStringLiteral("%1 does not exist.").arg(folderOrDevice);
        m_openStatus.Result = TMediaOpenResult::Partial;
        m_openStatus.VolumeInvalid = true;
        return false;
    }
    dvd_reader_t *dvd = OpenDVDReader(path);
    const int titles = dvd ? dvdTitleCount(dvd) : 0;
    if (titles <= 0) {
        if (dvd)
            DVDClose(dvd);
        m_lastError = QStringLiteral("No DVD-Video with titles found at %1").arg(folderOrDevice);
        m_openStatus.Result = TMediaOpenResult::Partial;
        m_openStatus.VolumeUnknown = true;
        return false;
    }
    const bool encrypted = dvdIsEncrypted(dvd);
    DVDClose(dvd);
    if (encrypted) {
        m_lastError = QStringLiteral("This DVD is encrypted (CSS). Encrypted DVDs cannot be played with "
                                     "the packages of Debian's main archive; copy the disc to a folder "
                                     "with a tool that removes the encryption, or use an unencrypted disc.");
        m_openStatus.Result = TMediaOpenResult::Refused;
        return false;
    }
    m_dvd = true;
    m_dvdPath = path;
    if (!renderUri(QStringLiteral("dvd://")))
        return false;
    m_dvd = true;
    m_dvdPath = path;
    return true;
}

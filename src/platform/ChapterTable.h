#pragma once
// The chapters of a film as its demuxer reports them: a tree of chapters, each with its start and stop
// time and its title. Chapters are addressed by id; id 0 stands for the film itself, the parent of the
// top-level chapters. The media layer fills a table from the demuxer's table of contents
// (MediaChapters.h); the playlist splits a film's entry into chapter entries from it.
#include <QString>
#include <QtGlobal>
#include <vector>

#include "DelphiTypes.h"

// One chapter's record: its id and its start and stop times in seconds (Stop is 0 when not known).
struct TChapterElement
{
    quint32 ChapterId = 0;
    Extended Start = 0;
    Extended Stop = 0;
};

class TChapterTable
{
public:
    // The id that stands for "no such chapter".
    static constexpr quint32 NoChapter = 0xFFFFFFFFu;

    // Appends a chapter below ParentId (0: the top level) and returns its id; NoChapter (and nothing
    // added) for a parent that does not exist.
    quint32 Add(quint32 ParentId, Extended Start, Extended Stop, const QString &Title);

    bool IsEmpty() const { return m_chapters.empty(); }
    // The number of chapters directly below ParentId; 0 for an unknown parent.
    int ChapterCount(quint32 ParentId) const;
    // The id of the Index-th (1-based) chapter below ParentId; NoChapter when there is none.
    quint32 ChapterId(quint32 ParentId, int Index) const;
    // The record of chapter Id; false for an unknown id.
    bool ChapterElement(quint32 Id, TChapterElement &Element) const;
    // The title of chapter Id; empty for an unknown id.
    QString ChapterTitle(quint32 Id) const;

private:
    struct Chapter
    {
        TChapterElement Element;
        QString Title;
        std::vector<quint32> Children;
    };
    const std::vector<quint32> *childrenOf(quint32 ParentId) const;

    std::vector<quint32> m_top;        // ids of the top-level chapters
    std::vector<Chapter> m_chapters;   // chapter id n at index n - 1
};

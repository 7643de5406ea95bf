/*
 * Keeps the chapters in one flat vector, with the tree held as lists of child ids, one for the top
 * level and one in each chapter. Lookups reduce to a range check and an index, and children keep
 * the order in which they were added.
 */
#include "ChapterTable.h"

quint32 TChapterTable::Add(quint32 ParentId, Extended Start, Extended Stop, const QString &Title)
{
    if (ParentId != 0 && (ParentId > m_chapters.size()))
        return NoChapter;
    // The largest id handed out is 0xFFFFFFFE, so that no real chapter gets the value of
    // NoChapter.
    if (m_chapters.size() >= NoChapter - 1)
        return NoChapter;
    const quint32 id = quint32(m_chapters.size() + 1);
    Chapter chapter;
    chapter.Element = {id, Start, Stop};
    chapter.Title = Title;
    m_chapters.push_back(std::move(chapter));
    // The parent is indexed only after the push_back, which may move the whole vector.
    if (ParentId == 0)
        m_top.push_back(id);
    else
        m_chapters[ParentId - 1].Children.push_back(id);
    return id;
}

const std::vector<quint32> *TChapterTable::childrenOf(quint32 ParentId) const
{
    if (ParentId == 0)
        return &m_top;
    if (ParentId > m_chapters.size())
        return nullptr;
    return &m_chapters[ParentId - 1].Children;
}

int TChapterTable::ChapterCount(quint32 ParentId) const
{
    const std::vector<quint32> *children = childrenOf(ParentId);
    return children ? int(children->size()) : 0;
}

quint32 TChapterTable::ChapterId(quint32 ParentId, int Index) const
{
    const std::vector<quint32> *children = childrenOf(ParentId);
    if (!children || Index < 1 || Index > int(children->size()))
        return NoChapter;
    return (*children)[Index - 1];
}

bool TChapterTable::ChapterElement(quint32 Id, TChapterElement &Element) const
{
    if (Id == 0 || Id > m_chapters.size())
        return false;
    Element = m_chapters[Id - 1].Element;
    return true;
}

QString TChapterTable::ChapterTitle(quint32 Id) const
{
    if (Id == 0 || Id > m_chapters.size())
        return {};
    return m_chapters[Id - 1].Title;
}

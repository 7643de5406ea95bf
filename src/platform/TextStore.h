#pragma once
// Texts and lists made in bulk (the lines of a file being read, the subtitles made of them), kept
// one after the other in a few large blocks instead of in one heap allocation each.
//
// Every text is an ordinary QString and every list an ordinary QList: copies share it, and a change
// makes a private copy first, as for any shared QString or QList. Its reference count and its
// content lie in a block of the store, and the store holds one reference to each, so nothing is ever
// freed on its own: when the last QString or QList goes, the count only drops back to the store's
// reference. Once the store is gone, each of its blocks is freed as soon as nothing in it is referred
// to any more (FreeUnusedTextBlocks looks; a store calls it when it goes, and a document when it
// drops its subtitles). A text that outlives its document keeps its block alive, not more.
//
// Large blocks are asked to be backed by huge pages: filling tens of megabytes of fresh memory
// otherwise costs one page fault every 4 KiB.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringDecoder>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace textstore {

// The blocks of one store and the way to make an entry in them. Each entry is the header that Qt
// keeps before the content of every QString and QList, then the content.
class Blocks
{
public:
    // DestroyContent (may be nullptr) destroys the content of an entry of N elements once nothing
    // refers to the entry any more. Text entries have room for a terminating 0 after their content.
    Blocks(std::size_t ElementSize, bool Text, void (*DestroyContent)(void *Content, qsizetype N),
           std::size_t ExpectedBytes);
    ~Blocks();
    Blocks(const Blocks &) = delete;
    Blocks &operator=(const Blocks &) = delete;

    // Room for the content of an entry of up to N elements, in the current block.
    void *Reserve(qsizetype N);
    // Makes the entry whose content was written at Content (from Reserve) with N elements; its
    // header counts two references: the store's and the one the caller hands out.
    QArrayData *Commit(void *Content, qsizetype N);
    // Bytes an entry of N elements takes.
    std::size_t EntryBytes(qsizetype N) const;

private:
    struct Block {
        char *data = nullptr;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    void addBlock(std::size_t minimum);

    std::size_t fElementSize;
    bool fText;
    void (*fDestroy)(void *, qsizetype);
    std::vector<Block> fBlocks;
    std::size_t fNextBlockSize;
};

}  // namespace textstore

class TTextStore
{
public:
    // ExpectedChars and ExpectedTexts size the first block (later blocks are added as needed).
    explicit TTextStore(qsizetype ExpectedChars = 0, qsizetype ExpectedTexts = 0);

    // A copy of Text in the store (an empty, not null, QString for an empty text).
    QString Add(QStringView Text);
    // Line (valid UTF-8, Ascii when all its bytes are) decoded into the store. A mark at its start
    // is a character, not a mark to skip.
    QString AddUtf8(QByteArrayView Line, bool Ascii);
    // A text of at most MaxChars characters, written by Fill(char16_t *Out), which returns the
    // number it wrote.
    template <class F>
    QString Make(qsizetype MaxChars, F &&Fill)
    {
        if (MaxChars <= 0)
            return emptyText();
        auto *out = static_cast<char16_t *>(fBlocks.Reserve(MaxChars));
        return commit(out, qsizetype(Fill(out)));
    }

private:
    static QString emptyText();
    QString commit(char16_t *chars, qsizetype n);

    textstore::Blocks fBlocks;
    QStringDecoder fDecoder;
};

// Lists of T (its alignment at most 8) made in bulk.
template <class T>
class TListStore
{
    static_assert(alignof(T) <= 8, "entries are aligned to 8 bytes");

public:
    // ExpectedElements (over all lists) sizes the first block.
    explicit TListStore(qsizetype ExpectedElements = 0)
        : fBlocks(sizeof(T), false, std::is_trivially_destructible_v<T> ? nullptr : &destroy,
                  std::size_t(ExpectedElements > 0 ? ExpectedElements : 0) * sizeof(T))
    {
    }

    // A list equal to List, kept in the store (a null list for an empty one).
    QList<T> Copy(const QList<T> &List)
    {
        return Make(List.size(), [&List](T *out) { std::uninitialized_copy(List.cbegin(), List.cend(), out); });
    }

    // A list of N elements, constructed in place by Fill(T *Out) (a null list for none). Should Fill
    // throw, it leaves no element constructed.
    template <class F>
    QList<T> Make(qsizetype N, F &&Fill)
    {
        if (N <= 0)
            return QList<T>();
        T *out = static_cast<T *>(fBlocks.Reserve(N));
        Fill(out);
        auto *header = static_cast<QTypedArrayData<T> *>(fBlocks.Commit(out, N));
        // QList takes a reference of its own and drops the one of the pointer handed to it: the
        // one Commit counted is the list's.
        return QList<T>(QArrayDataPointer<T>(header, out, N));
    }

private:
    static void destroy(void *content, qsizetype n) { std::destroy_n(static_cast<T *>(content), n); }

    textstore::Blocks fBlocks;
};

// The lines of Text, each a text of one new store. Lines end in CR LF, CR or LF; the end of the text
// ends a last line that has characters. An empty line is an empty (not null) QString.
QStringList StoreTextLines(QStringView Text);
// The same for text in UTF-8 (which must be valid UTF-8, see IsValidUtf8), decoded line by line.
QStringList StoreUtf8Lines(QByteArrayView Bytes);

// The lines of UTF-8 bytes one after the other, split as StoreUtf8Lines splits them, as views into
// the bytes: a reader that keeps few of the lines makes texts of those only.
class TUtf8LineSplitter
{
public:
    explicit TUtf8LineSplitter(QByteArrayView Bytes) : fBytes(Bytes) {}
    // The next line (without its end) and whether all its bytes are ASCII; false after the last.
    bool Next(QByteArrayView &Line, bool &Ascii);
    // The number of lines of Bytes.
    static qsizetype Count(QByteArrayView Bytes);

private:
    QByteArrayView fBytes;
    qsizetype fPos = 0;
};

// Frees the blocks of stores that are gone whose texts and lists are no longer referred to.
void FreeUnusedTextBlocks();
// The bytes of the blocks that stores which are gone still hold (for diagnostics and tests).
std::size_t HeldTextBlockBytes();

// A block of fresh memory for one large fill (Size bytes, aligned for any type), backed by huge
// pages where the system allows. FreeFillBlock takes the pointer and the size that were given.
void *AllocateFillBlock(std::size_t Size);
void FreeFillBlock(void *Block, std::size_t Size);
// Asks for the whole huge pages inside a range of memory that is about to be filled to be backed by
// huge pages (nothing where the system does not offer them).
void AdviseHugePages(void *Memory, std::size_t Size);

// An allocator for containers that can grow large (the subtitle list of a document, the tables built
// over it): their storage comes from AllocateFillBlock, so a large one is backed by huge pages
// instead of costing a page fault every 4 KiB as it is first written.
template <class T>
struct TFillBlockAllocator {
    using value_type = T;
    TFillBlockAllocator() = default;
    template <class U>
    TFillBlockAllocator(const TFillBlockAllocator<U> &) noexcept
    {
    }
    T *allocate(std::size_t N)
    {
        if (N > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(AllocateFillBlock(N * sizeof(T)));
    }
    void deallocate(T *P, std::size_t N) noexcept { FreeFillBlock(P, N * sizeof(T)); }
    template <class U>
    bool operator==(const TFillBlockAllocator<U> &) const noexcept
    {
        return true;
    }
};

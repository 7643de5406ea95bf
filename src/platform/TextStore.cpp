#include "TextStore.h"

#include <QArrayData>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// An entry: the header Qt keeps before the content of every QString and QList, the content (and a
// terminating 0 for a text), rounded up so that the next header is aligned.
constexpr std::size_t headerSize = sizeof(QArrayData);
constexpr std::size_t entryAlign = alignof(QArrayData);
static_assert(headerSize == 16 && entryAlign == 8, "QArrayData has the layout this store relies on");
static_assert(alignof(QTypedArrayData<char16_t>::AlignmentDummy) <= entryAlign);

constexpr std::size_t hugePage = std::size_t(2) << 20;
// Blocks from this size on are made of whole huge pages.
constexpr std::size_t hugeFrom = hugePage;
// Blocks grow from the smallest to the largest size: a large fill takes few blocks, and a text kept
// long after the others holds no more than its block. A block is larger only for an entry that
// needs it.
constexpr std::size_t smallestBlock = 16384;
constexpr std::size_t largestBlock = std::size_t(4) << 20;

constexpr std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

std::size_t entryBytes(qsizetype n, std::size_t elementSize, bool text)
{
    return headerSize + roundUp((std::size_t(n) + (text ? 1 : 0)) * elementSize, entryAlign);
}

// The blocks of a store that is gone, while something in them is still referred to. In each block,
// the entries before its cursor are no longer referred to, and never will be again (only the store
// handed out references to them), so a look resumes where the last one stopped; a block goes when
// its cursor reaches its end, whatever the other blocks hold.
struct Parked {
    struct Block {
        char *data;
        std::size_t size;
        std::size_t used;
        std::size_t cursor = 0;
    };
    std::vector<Block> blocks;
    std::size_t elementSize = 0;
    bool text = false;
    void (*destroy)(void *, qsizetype) = nullptr;
};

struct Registry {
    std::mutex lock;
    std::vector<Parked> parked;
};

// Never destroyed: texts may be released by other objects' destructors at exit.
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

// Frees what it can of P (the content of an entry no longer referred to is destroyed as the look
// passes it); true when nothing is left.
bool sweep(Parked &p)
{
    bool empty = true;
    for (Parked::Block &b : p.blocks) {
        if (!b.data)
            continue;
        while (b.cursor < b.used) {
            auto *h = reinterpret_cast<QArrayData *>(b.data + b.cursor);
            if (h->ref_.loadAcquire() > 1)
                break;
            if (p.destroy)
                p.destroy(b.data + b.cursor + headerSize, h->alloc);
            b.cursor += entryBytes(h->alloc, p.elementSize, p.text);
        }
        if (b.cursor < b.used) {
            empty = false;
            continue;
        }
        FreeFillBlock(b.data, b.size);
        b.data = nullptr;
    }
    return empty;
}

// Position of the next CR or LF at or after i in p[0..n), or n. Eight characters are tested at a
// time.
qsizetype nextBreak(const char16_t *p, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr)));
        if (mask)
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'\n' || p[i] == u'\r')
            return i;
    return n;
}

// The same over bytes, sixteen at a time; Ascii is cleared when a byte of p[i..result) is not ASCII.
qsizetype nextBreak(const unsigned char *p, qsizetype i, qsizetype n, bool &ascii)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const unsigned breaks = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        const unsigned high = unsigned(_mm_movemask_epi8(v));
        if (breaks) {
            const int at = __builtin_ctz(breaks);
            if (high & ((1u << at) - 1))
                ascii = false;
            return i + at;
        }
        if (high)
            ascii = false;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\n' || p[i] == '\r')
            return i;
        if (p[i] & 0x80)
            ascii = false;
    }
    return n;
}

// Number of lines that splitting gives: one per line break, and one for characters after the last.
template <class C>
qsizetype countLines(const C *p, qsizetype n)
{
    qsizetype count = 0, start = 0;
    bool ascii = true;
    for (qsizetype i = 0;; ++i) {
        if constexpr (sizeof(C) == 1)
            i = nextBreak(p, i, n, ascii);
        else
            i = nextBreak(p, i, n);
        if (i >= n)
            break;
        ++count;
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return count + (start < n ? 1 : 0);
}

}  // namespace

// ---- memory for large fills ------------------------------------------------------------------

void *AllocateFillBlock(std::size_t Size)
{
    void *p = nullptr;
    if (Size >= hugeFrom) {
        // Whole huge pages, starting on a huge-page boundary (a block this large is a fresh mapping
        // of its own, so the pages are untouched).
        const std::size_t len = roundUp(Size, hugePage);
        if (posix_memalign(&p, hugePage, len) != 0)
            throw std::bad_alloc();
        AdviseHugePages(p, len);
        return p;
    }
    p = std::malloc(std::max<std::size_t>(Size, 1));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void AdviseHugePages(void *Memory, std::size_t Size)
{
#ifdef MADV_HUGEPAGE
    // Only whole huge pages inside the range.
    const std::size_t from = roundUp(reinterpret_cast<std::size_t>(Memory), hugePage);
    const std::size_t to = (reinterpret_cast<std::size_t>(Memory) + Size) / hugePage * hugePage;
    if (Memory && to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)Memory;
    (void)Size;
#endif
}

void FreeFillBlock(void *Block, std::size_t)
{
    std::free(Block);
}

// ---- the blocks of a store ----------------------------------------------------------------------

namespace textstore {

Blocks::Blocks(std::size_t ElementSize, bool Text, void (*DestroyContent)(void *, qsizetype), std::size_t ExpectedBytes)
    : fElementSize(ElementSize), fText(Text), fDestroy(DestroyContent),
      fNextBlockSize(std::clamp(ExpectedBytes, smallestBlock, largestBlock))
{
    // What earlier stores left unused is freed before a new one fills fresh memory.
    FreeUnusedTextBlocks();
}

Blocks::~Blocks()
{
    if (fBlocks.empty())
        return;
    Parked p;
    for (const Block &b : fBlocks)
        p.blocks.push_back({b.data, b.size, b.used, 0});
    p.elementSize = fElementSize;
    p.text = fText;
    p.destroy = fDestroy;
    // The store's references stay with the entries; the blocks go when nothing refers to them.
    Registry &r = registry();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        r.parked.push_back(std::move(p));
    }
    FreeUnusedTextBlocks();
}

std::size_t Blocks::EntryBytes(qsizetype N) const
{
    return entryBytes(N, fElementSize, fText);
}

void Blocks::addBlock(std::size_t minimum)
{
    Block b;
    b.size = std::max(minimum, fNextBlockSize);
    b.data = static_cast<char *>(AllocateFillBlock(b.size));
    try {
        fBlocks.push_back(b);
    } catch (...) {
        FreeFillBlock(b.data, b.size);
        throw;
    }
    fNextBlockSize = std::min(fNextBlockSize * 4, largestBlock);
}

void *Blocks::Reserve(qsizetype N)
{
    const std::size_t need = EntryBytes(N);
    if (fBlocks.empty() || fBlocks.back().size - fBlocks.back().used < need)
        addBlock(need);
    Block &b = fBlocks.back();
    return b.data + b.used + headerSize;
}

QArrayData *Blocks::Commit(void *Content, qsizetype N)
{
    Block &b = fBlocks.back();
    auto *header = reinterpret_cast<QArrayData *>(b.data + b.used);
    Q_ASSERT(static_cast<char *>(Content) == b.data + b.used + headerSize);
    // One reference for the store, one for the QString or QList the caller makes.
    header->ref_.storeRelaxed(2);
    header->flags = QArrayData::ArrayOptionDefault;
    header->alloc = N;
    b.used += EntryBytes(N);
    return header;
}

}  // namespace textstore

// ---- TTextStore --------------------------------------------------------------------------------

TTextStore::TTextStore(qsizetype ExpectedChars, qsizetype ExpectedTexts)
    : fBlocks(sizeof(char16_t), true, nullptr,
              std::size_t(std::max<qsizetype>(ExpectedChars, 0)) * sizeof(char16_t)
                  + std::size_t(std::max<qsizetype>(ExpectedTexts, 0)) * (headerSize + entryAlign + sizeof(char16_t))),
      fDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom)
{
}

QString TTextStore::emptyText()
{
    // Not null, like the empty part of any text; static, so copies cost nothing.
    static const char16_t nothing[1] = {0};
    return QString::fromRawData(reinterpret_cast<const QChar *>(nothing), 0);
}

QString TTextStore::commit(char16_t *chars, qsizetype n)
{
    if (n <= 0)
        return emptyText();
    chars[n] = 0;
    auto *header = static_cast<QTypedArrayData<char16_t> *>(fBlocks.Commit(chars, n));
    return QString(QString::DataPointer(header, chars, n));
}

QString TTextStore::Add(QStringView Text)
{
    if (Text.isEmpty())
        return emptyText();
    auto *out = static_cast<char16_t *>(fBlocks.Reserve(Text.size()));
    std::memcpy(out, Text.utf16(), std::size_t(Text.size()) * sizeof(char16_t));
    return commit(out, Text.size());
}

QString TTextStore::AddUtf8(QByteArrayView Line, bool Ascii)
{
    const auto *s = reinterpret_cast<const unsigned char *>(Line.data());
    const qsizetype len = Line.size();
    if (Ascii)
        return Make(len, [s, len](char16_t *out) {
            for (qsizetype k = 0; k < len; ++k)
                out[k] = s[k];
            return len;
        });
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    return Make(len, [&](char16_t *out) {
        QChar *start = reinterpret_cast<QChar *>(out);
        return fDecoder.appendToBuffer(start, Line) - start;
    });
}

void FreeUnusedTextBlocks()
{
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto &list = r.parked;
    // Lists first: the content they destroy may leave blocks of texts unused.
    for (bool lists : {true, false})
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [lists](Parked &p) { return (p.destroy != nullptr) == lists && sweep(p); }),
                   list.end());
}

std::size_t HeldTextBlockBytes()
{
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::size_t bytes = 0;
    for (const Parked &p : r.parked)
        for (const Parked::Block &b : p.blocks)
            bytes += b.data ? b.size : 0;
    return bytes;
}

// ---- lines ------------------------------------------------------------------------------------

namespace {

// The Count lines of p[0..n) made by Make(from, to, ascii) (ascii only for bytes): a list of its own
// store (a file's lines are many, and the list is only read).
template <class C, class M>
QStringList storedLines(const C *p, qsizetype n, qsizetype count, M &&make)
{
    TListStore<QString> listStore(count);
    return listStore.Make(count, [&](QString *out) {
        qsizetype k = 0;
        try {
            qsizetype start = 0;
            bool ascii = true;
            auto next = [&](qsizetype from) {
                if constexpr (sizeof(C) == 1)
                    return nextBreak(p, from, n, ascii);
                else
                    return nextBreak(p, from, n);
            };
            for (qsizetype i = next(0); i < n; i = next(i + 1)) {
                new (out + k) QString(make(start, i, ascii));
                ++k;
                if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
                    ++i;
                start = i + 1;
                ascii = true;
            }
            if (start < n) {
                new (out + k) QString(make(start, n, ascii));
                ++k;
            }
        } catch (...) {
            std::destroy_n(out, k);
            throw;
        }
    });
}

}  // namespace

QStringList StoreTextLines(QStringView Text)
{
    const char16_t *p = Text.utf16();
    const qsizetype n = Text.size();
    const qsizetype count = countLines(p, n);
    TTextStore store(n, count);
    return storedLines(p, n, count, [&](qsizetype from, qsizetype to, bool) { return store.Add(QStringView(p + from, to - from)); });
}

QStringList StoreUtf8Lines(QByteArrayView Bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(Bytes.data());
    const qsizetype n = Bytes.size();
    const qsizetype count = countLines(p, n);
    TTextStore store(n, count);
    // Each line on its own: a mark at the start of a line is a character, not a mark to skip.
    return storedLines(p, n, count, [&](qsizetype from, qsizetype to, bool ascii) {
        return store.AddUtf8(QByteArrayView(p + from, to - from), ascii);
    });
}

bool TUtf8LineSplitter::Next(QByteArrayView &Line, bool &Ascii)
{
    const auto *p = reinterpret_cast<const unsigned char *>(fBytes.data());
    const qsizetype n = fBytes.size();
    if (fPos >= n)
        return false;
    Ascii = true;
    const qsizetype start = fPos;
    qsizetype i = nextBreak(p, start, n, Ascii);
    Line = fBytes.sliced(start, i - start);
    if (i < n && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
        ++i;
    fPos = i + 1;
    return true;
}

qsizetype TUtf8LineSplitter::Count(QByteArrayView Bytes)
{
    return countLines(reinterpret_cast<const unsigned char *>(Bytes.data()), Bytes.size());
}

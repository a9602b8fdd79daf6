// The glyph run's element edits: multiple substitutions, ligatures (with
// the component list that keeps caret and cluster positions inside them),
// removal, reordering, splicing between runs with the substitutions that
// can be undone, and grouping.
#include <algorithm>
#include <cstring>

#include "text/engine/layout/GlyphRun.h"

namespace {

enum RunEditSite : uint32_t {
    kSiteSequence = 10,
    kSiteComponentList = 11,
    kSiteSplice = 12,
    kSiteGroup = 13,
    kSiteSubstitute = 14,
};

}  // namespace

void GlyphRun::moveHole(int32_t at) {
    if (gapSize == 0) {
        gapAt = at;
        return;
    }
    if (at > gapAt) {
        int32_t n = at - gapAt;
        std::memmove(elements + gapAt, elements + gapAt + gapSize, sizeof(RunElement) * size_t(n));
        std::memmove(boundaries + gapAt, boundaries + gapAt + gapSize, sizeof(RunBoundary) * size_t(n));
    } else if (at < gapAt) {
        int32_t n = gapAt - at;
        std::memmove(elements + at + gapSize, elements + at, sizeof(RunElement) * size_t(n));
        std::memmove(boundaries + at + gapSize, boundaries + at, sizeof(RunBoundary) * size_t(n));
    }
    gapAt = at;
}

void GlyphRun::settle() {
    if (gapSize == 0)
        return;
    // The boundary after the last element moves too; no element lies there.
    int32_t n = len - gapAt;
    std::memmove(elements + gapAt, elements + gapAt + gapSize, sizeof(RunElement) * size_t(n));
    std::memmove(boundaries + gapAt, boundaries + gapAt + gapSize, sizeof(RunBoundary) * size_t(n + 1));
    gapAt = 0;
    gapSize = 0;
}

void GlyphRun::openGap(int32_t at, int32_t count) {
    settle();
    std::memmove(elements + at + count, elements + at, sizeof(RunElement) * size_t(len - at));
    std::memmove(boundaries + at + count, boundaries + at, sizeof(RunBoundary) * size_t(len - at + 1));
    len += count;
}

bool GlyphRun::insertRoom(int32_t at, int32_t count) {
    if (gapSize < count) {
        settle();
        const int32_t room = count + len / 8;
        if (!reserve(len + room))
            return false;
        std::memmove(elements + at + room, elements + at, sizeof(RunElement) * size_t(len - at));
        std::memmove(boundaries + at + room, boundaries + at, sizeof(RunBoundary) * size_t(len - at + 1));
        gapAt = at;
        gapSize = room;
    } else {
        moveHole(at);
    }
    // The hole's first records become the new elements and the boundaries
    // before them.
    gapAt += count;
    gapSize -= count;
    len += count;
    return true;
}

void GlyphRun::closeGap(int32_t at, int32_t count) {
    moveHole(at);
    gapSize += count;
    len -= count;
}

void GlyphRun::replaceWithSequence(int32_t index, const uint32_t* codes, int32_t count) {
    if (status)
        return;
    if (count < 1 || index < 0 || index >= len) {
        setStatus(&status, kFontKindBadArgument, kFontModuleGlyphRun, kSiteSequence);
        return;
    }
    el(index).code = codes[0];
    if (count == 1)
        return;
    dropClusterList();
    if (!insertRoom(index + 1, count - 1))
        return;
    const RunElement& original = el(index);
    for (int32_t k = 1; k < count; ++k) {
        RunElement& added = el(index + k);
        added = original;
        added.code = codes[k];
        bd(index + k) = {0, kInsertedBoundaryControls};
        if (original.extras != &kDefaultGlyphExtras) {
            added.extras = &kDefaultGlyphExtras;
            if (GlyphExtras* own = ownExtras(index + k)) {
                *own = *original.extras;
                own->componentList = nullptr;
                own->savedRun = nullptr;  // the saved elements stay with the first element only
                own->insertedCount = 0;
            }
        }
    }
}

void GlyphRun::buildComponentList(const int32_t* indices, int32_t count) {
    int32_t most = count - 1;
    for (int32_t k = 0; k < count; ++k)
        most += componentListCount(indices[k]);
    auto* list = static_cast<int32_t*>(allocator->alloc(allocator, sizeof(int32_t) * size_t(2 * most + 2)));
    if (!list) {
        failed(kSiteComponentList);
        return;
    }
    int32_t n = 0, flags = 0, fill = 1;
    auto emit = [&](uint32_t word) {
        list[fill++] = flags;
        list[fill++] = int32_t(word);
        flags = 0;
        ++n;
    };
    for (int32_t k = 0; k < count; ++k) {
        const RunElement& e = el(indices[k]);
        uint32_t word = bd(indices[k]).position;
        if (k > 0 && (word & (kBoundaryClusterStart | kBoundaryWordStart)))
            emit(word);
        if (const int32_t* own = e.extras->componentList) {
            flags += own[1];
            for (int32_t j = 1; j <= own[0]; ++j) {
                emit(uint32_t(own[2 * j]));
                flags = own[2 * j + 1];
            }
        } else if (!(e.flags & kFlagControl)) {
            flags += 1;
        }
    }
    list[fill] = flags;
    list[0] = n;
    const GlyphExtras* firstExtras = el(indices[0]).extras;
    GlyphExtras* own = nullptr;
    if (n > 0 || firstExtras->componentList)
        own = ownExtras(indices[0]);
    if (own) {
        allocator->free(allocator, own->componentList);
        own->componentList = n > 0 ? list : nullptr;
    }
    if (!own || n == 0)
        allocator->free(allocator, list);
}

void GlyphRun::ligate(int32_t first, int32_t end, uint32_t code) {
    if (status || first < 0 || end > len || end - first < 1)
        return;
    int32_t indices[64];
    int32_t count = end - first;
    int32_t* list = count <= 64 ? indices
                                : static_cast<int32_t*>(allocator->alloc(allocator, sizeof(int32_t) * size_t(count)));
    if (!list) {
        failed(kSiteComponentList);
        return;
    }
    for (int32_t k = 0; k < count; ++k)
        list[k] = first + k;
    ligateList(list, count, code);
    if (list != indices)
        allocator->free(allocator, list);
}

void GlyphRun::ligateList(const int32_t* indices, int32_t count, uint32_t code) {
    if (status || count < 1)
        return;
    int32_t head = indices[0];
    uint32_t zero = kFlagZeroAdvance;
    for (int32_t k = 0; k < count; ++k)
        zero &= el(indices[k]).flags;
    buildComponentList(indices, count);
    if (status)
        return;
    el(head).code = code;
    el(head).flags = (el(head).flags & ~kFlagZeroAdvance) | zero;
    dropClusterList();
    // From the last component back, so the earlier indices stay valid.
    for (int32_t k = count - 1; k >= 1; --k) {
        freeElementContents(el(indices[k]), true);
        closeGap(indices[k], 1);
    }
}

void GlyphRun::remove(int32_t index) {
    if (status || index < 0 || index >= len)
        return;
    dropClusterList();
    freeElementContents(el(index), true);
    if (index > 0) {
        closeGap(index, 1);
        return;
    }
    // The first element: its following boundary goes, boundary 0 stays.
    settle();
    std::memmove(elements, elements + 1, sizeof(RunElement) * size_t(len - 1));
    std::memmove(boundaries + 1, boundaries + 2, sizeof(RunBoundary) * size_t(len - 1));
    --len;
}

void GlyphRun::move(int32_t first, int32_t end, int32_t to) {
    int32_t n = end - first >= 2 ? 2 : 1;
    if (status || first < 0 || first + n > len || to < 0 || to + n > len || to == first)
        return;
    settle();
    dropClusterList();
    if (to < first) {
        std::rotate(elements + to, elements + first, elements + first + n);
        if (n == 2)
            std::rotate(boundaries + to + 1, boundaries + first + 1, boundaries + first + 2);
    } else {
        std::rotate(elements + first, elements + first + n, elements + to + n);
        if (n == 2)
            std::rotate(boundaries + first + 1, boundaries + first + 2, boundaries + to + 2);
    }
}

namespace {

// Hands the run's elements [first, end) over to another run: the records
// stay but own nothing any more.
void disownRunElements(RunElement* elements, int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
        RunElement& e = elements[i];
        e.extras = &kDefaultGlyphExtras;
        uint32_t k = e.flags & kFlagKindMask;
        if (k == kElementGroup) {
            e.ref.group = nullptr;
            e.face.groupMetrics = nullptr;
        } else if (k == kElementGraphic) {
            e.ref.graphicBox = nullptr;
        }
    }
}

int32_t lastSubstitutionHolder(const GlyphRun* run, int32_t from) {
    for (int32_t i = from; i >= 0; --i)
        if (run->el(i).extras->savedRun)
            return i;
    return -1;
}

}  // namespace

GlyphRun* GlyphRun::splice(int32_t first, int32_t end, GlyphRun* other, int32_t start2, int32_t end2, bool keep) {
    if (status)
        return nullptr;
    if (first < 0 || end > len || first > end || start2 < 0 || end2 > other->len || start2 > end2) {
        setStatus(&status, kFontKindBadArgument, kFontModuleGlyphRun, kSiteSplice);
        return nullptr;
    }
    int32_t removed = end - first, added = end2 - start2;
    other->settle();
    if (!reserve(len + added - removed))
        return nullptr;
    GlyphRun* kept = nullptr;
    if (keep) {
        kept = create(allocator, &status, baseLevel);
        if (!kept || !kept->reserve(removed)) {
            if (kept)
                kept->destroy();
            failed(kSiteSplice);
            return nullptr;
        }
        std::memcpy(kept->elements, elements + first, sizeof(RunElement) * size_t(removed));
        std::memcpy(kept->boundaries, boundaries + first, sizeof(RunBoundary) * size_t(removed + 1));
        kept->len = removed;
        kept->lastSubstitution = lastSubstitutionHolder(kept, removed - 1);
    } else {
        for (int32_t i = first; i < end; ++i)
            freeElementContents(el(i), true);
    }
    dropClusterList();
    if (added > removed)
        openGap(end, added - removed);
    else if (added < removed)
        closeGap(first + added, removed - added);
    std::memcpy(elements + first, other->elements + start2, sizeof(RunElement) * size_t(added));
    std::memcpy(boundaries + first, other->boundaries + start2, sizeof(RunBoundary) * size_t(added));
    disownRunElements(other->elements, start2, end2);
    other->dropClusterList();
    if (lastSubstitution >= end)
        lastSubstitution += added - removed;
    else if (lastSubstitution >= first)
        lastSubstitution = lastSubstitutionHolder(this, first + added - 1);
    return kept;
}

int32_t GlyphRun::substitute(int32_t index, int32_t end, GlyphRun* other, int32_t start2, int32_t end2) {
    if (status)
        return 0;
    if (end2 <= start2) {
        setStatus(&status, kFontKindBadArgument, kFontModuleGlyphRun, kSiteSubstitute);
        return 0;
    }
    // The record that will hold the saved elements is made first, so the
    // substitution cannot half happen.
    if (!other->ownExtras(start2)) {
        failed(kSiteSubstitute);
        return 0;
    }
    GlyphRun* saved = splice(index, end, other, start2, end2, true);
    if (!saved)
        return 0;
    auto* holder = const_cast<GlyphExtras*>(el(index).extras);
    if (holder->savedRun)
        holder->savedRun->destroy();  // an inserted element never carries one in
    holder->savedRun = saved;
    holder->insertedCount = end2 - start2;
    if (lastSubstitution < index)
        lastSubstitution = index;
    return (end2 - start2) - (end - index);
}

int32_t GlyphRun::restoreSubstitution(int32_t index, bool recursive) {
    int32_t total = 0;
    while (!status && index >= 0 && index < len && el(index).extras->savedRun) {
        auto* holder = const_cast<GlyphExtras*>(el(index).extras);
        GlyphRun* saved = holder->savedRun;
        int32_t inserted = std::min(holder->insertedCount, len - index);
        holder->savedRun = nullptr;
        splice(index, index + inserted, saved, 0, saved->len, false);
        if (status) {
            saved->destroy();
            break;
        }
        total += saved->len - inserted;
        lastSubstitution = saved->lastSubstitution >= 0 ? index + saved->lastSubstitution
                                                        : lastSubstitutionHolder(this, index - 1);
        saved->destroy();
        if (!recursive)
            break;
    }
    return total;
}

int32_t GlyphRun::restoreFrom(int32_t index) {
    int32_t total = 0;
    for (int32_t i = std::min(len - 1, lastSubstitution); i >= index && !status; --i)
        if (el(i).extras->savedRun)
            total += restoreSubstitution(i, true);
    return total;
}

void GlyphRun::makeGroup(int32_t first, int32_t end) {
    if (status || first < 0 || end > len || end - first < 1)
        return;
    int32_t count = end - first;
    settle();
    GlyphRun* nested = create(allocator, &status, baseLevel);
    if (!nested)
        return;
    GlyphExtras* copy = nullptr;
    if (!nested->reserve(count) ||
        (el(first).extras != &kDefaultGlyphExtras &&
         !(copy = static_cast<GlyphExtras*>(allocator->alloc(allocator, sizeof(GlyphExtras)))))) {
        nested->destroy();
        failed(kSiteGroup);
        return;
    }
    std::memcpy(nested->elements, elements + first, sizeof(RunElement) * size_t(count));
    std::memcpy(nested->boundaries, boundaries + first, sizeof(RunBoundary) * size_t(count + 1));
    nested->len = count;
    nested->lastSubstitution = lastSubstitutionHolder(nested, count - 1);
    RunElement group = el(first);
    if (copy) {
        *copy = *group.extras;
        copy->componentList = nullptr;  // both stay with the nested run's element
        copy->savedRun = nullptr;
        copy->insertedCount = 0;
        group.extras = copy;
    }
    group.flags = (group.flags & ~kFlagKindMask) | kElementGroup;
    group.ref.group = nested;
    group.face.groupMetrics = nullptr;
    dropClusterList();
    closeGap(first + 1, count - 1);
    el(first) = group;
    if (lastSubstitution >= end)
        lastSubstitution -= count - 1;
    else if (lastSubstitution >= first)
        lastSubstitution = lastSubstitutionHolder(this, first - 1);
}

// The Type 2 charstring interpreter.
#include "text/engine/cff/Charstring.h"

#include <new>

#include "text/engine/cff/CFFRead.h"

namespace {

enum CharstringSite : uint32_t {
    kCharSiteSteps = 1,
    kCharSiteStems = 2,
    kCharSiteNesting = 3,
    kCharSiteTopReturn = 4,
    kCharSiteAccent = 5,
    kCharSiteSubrIndex = 6,
    kCharSitePastEnd = 7,
    kCharSiteNoSubr = 8,
};

// Coordinates saturate: a font cannot overflow them.
int32_t sat(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

struct Reader {
    uint32_t start, end, position;  // in the CFF data
};

struct Interpreter {
    CFFFont* font = nullptr;
    FontError* err = nullptr;
    CharstringSink* sink = nullptr;
    OperandStack stack;
    Reader readers[kMaxSubroutineNesting + 1];
    int32_t depth = 0;
    StemList horizontal, vertical;  // edges past `count` are never read
    int32_t stemsSeen = 0;  // including those past the bound
    int32_t x = 0, y = 0;
    bool widthSeen = false, open = false, done = false;
    bool maskSeen = false, pathStarted = false;
    int32_t width = 0;

    uint32_t byte() {
        Reader& r = readers[depth];
        if (r.position >= r.end) {
            setStatus(err, kFontKindMalformed, kFontModuleCharstringReader, kCharSitePastEnd);
            return 0;
        }
        return cffU8(font, r.position++);
    }
    void fail(uint32_t site) { setStatus(err, kFontKindTooComplex, kFontModuleCharstring, site); }

    // An operand beyond what the operator takes is the width, once.
    int32_t takeWidth(bool extra) {
        int32_t first = 0;
        if (extra && !widthSeen) {
            width = sat(int64_t(font->priv.nominalWidthX) + stack.fixedAt(0));
            first = 1;
        } else if (extra) {
            first = 1;
        }
        widthSeen = true;
        return first;
    }
    void addStems(StemList* list) {
        int32_t first = takeWidth(stack.count % 2 == 1);
        int32_t edge = 0;
        for (int32_t i = first; i + 1 < stack.count; i += 2) {
            int32_t low = sat(int64_t(edge) + stack.fixedAt(i));
            edge = sat(int64_t(low) + stack.fixedAt(i + 1));
            if (++stemsSeen <= kMaxStems && list->count < kMaxStems) {
                list->edges[list->count][0] = low;
                list->edges[list->count][1] = edge;
                ++list->count;
            }
        }
    }
    void mask(bool counter) {
        if (stack.count > 0)
            addStems(&vertical);
        widthSeen = true;
        if (stemsSeen > kMaxStems) {
            fail(kCharSiteStems);
            return;
        }
        uint8_t bytes[(kMaxStems + 7) / 8] = {};
        int32_t stems = horizontal.count + vertical.count;
        int32_t count = (stems + 7) / 8;
        for (int32_t i = 0; i < count; ++i)
            bytes[i] = uint8_t(byte());
        if (stems % 8)
            bytes[count - 1] &= uint8_t(0xFF << (8 - stems % 8));
        maskSeen = maskSeen || !counter;
        if (!*err && sink->hintMask)
            sink->hintMask(sink, &horizontal, &vertical, bytes, counter);
    }
    void moveTo(int32_t dx, int32_t dy) {
        // A glyph without hint masks has all its stems in force (none when
        // it declared more than the lists hold).
        if (!pathStarted && !maskSeen && sink->hintMask && horizontal.count + vertical.count > 0 &&
            stemsSeen <= kMaxStems)
            sink->hintMask(sink, &horizontal, &vertical, nullptr, false);
        pathStarted = true;
        if (open)
            sink->closePath(sink);
        x = sat(int64_t(x) + dx), y = sat(int64_t(y) + dy);
        sink->moveTo(sink, x, y);
        open = true;
    }
    void lineTo(int32_t dx, int32_t dy) {
        x = sat(int64_t(x) + dx), y = sat(int64_t(y) + dy);
        sink->lineTo(sink, x, y);
    }
    void curveTo(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3) {
        int32_t x1 = sat(int64_t(x) + dx1), y1 = sat(int64_t(y) + dy1);
        int32_t x2 = sat(int64_t(x1) + dx2), y2 = sat(int64_t(y1) + dy2);
        x = sat(int64_t(x2) + dx3), y = sat(int64_t(y2) + dy3);
        sink->curveTo(sink, x1, y1, x2, y2, x, y);
    }
    int32_t at(int32_t i) const { return stack.fixedAt(i); }

    void call(const CFFIndex& subrs) {
        uint32_t count = subrs.count;
        int32_t bias = count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
        int64_t index = int64_t(stack.popInteger()) + bias;
        if (*err)
            return;
        if (index < 0 || index >= int64_t(count)) {
            setStatus(err, kFontKindMalformed, kFontModuleCff, kCharSiteSubrIndex);
            return;
        }
        if (depth >= kMaxSubroutineNesting) {
            fail(kCharSiteNesting);
            return;
        }
        uint32_t position, length;
        cffIndexItem(&position, &length, font, &subrs, uint32_t(index));
        if (*err) {
            *err = 0;
            fail(kCharSiteNoSubr);
            return;
        }
        readers[++depth] = {position, position + length, position};
    }

    void alternatingLines(bool horizontalFirst) {
        bool h = horizontalFirst;
        for (int32_t i = 0; i < stack.count; ++i, h = !h)
            h ? lineTo(at(i), 0) : lineTo(0, at(i));
    }
    // vhcurveto and hvcurveto: curves alternating between starting
    // vertically and horizontally; the last may carry a trailing operand.
    void alternatingCurves(bool horizontalFirst) {
        bool h = horizontalFirst;
        int32_t n = stack.count;
        for (int32_t i = 0; i + 4 <= n; i += 4, h = !h) {
            int32_t last = (n - i == 5) ? at(i + 4) : 0;
            if (h)
                curveTo(at(i), 0, at(i + 1), at(i + 2), last, at(i + 3));
            else
                curveTo(0, at(i), at(i + 1), at(i + 2), at(i + 3), last);
        }
    }
    // Escaped operators 34 to 37: two curves that meet at a shared point.
    void curvePair(uint32_t op) {
        int32_t d[12] = {};
        switch (op) {
        case 34:  // hflex: dx1 dx2 dy2 dx3 dx4 dx5 dx6
            curveTo(at(0), 0, at(1), at(2), at(3), 0);
            curveTo(at(4), 0, at(5), sat(-int64_t(at(2))), at(6), 0);
            return;
        case 35:  // two curves: six points and a depth
            for (int32_t i = 0; i < 12; ++i)
                d[i] = at(i);
            curveTo(d[0], d[1], d[2], d[3], d[4], d[5]);
            curveTo(d[6], d[7], d[8], d[9], d[10], d[11]);
            return;
        case 36: {  // hflex1: dx1 dy1 dx2 dy2 dx3 dx4 dx5 dy5 dx6
            int32_t y0 = y;
            curveTo(at(0), at(1), at(2), at(3), at(4), 0);
            int32_t dy5 = at(7);
            curveTo(at(5), 0, at(6), dy5, at(8), sat(int64_t(y0) - (int64_t(y) + dy5)));
            return;
        }
        default: {  // flex1: five points and d6
            int64_t sx = 0, sy = 0;
            for (int32_t i = 0; i < 10; i += 2) {
                d[i] = at(i), d[i + 1] = at(i + 1);
                sx += d[i], sy += d[i + 1];
            }
            int32_t d6 = at(10);
            bool horizontal = (sx < 0 ? -sx : sx) > (sy < 0 ? -sy : sy);
            curveTo(d[0], d[1], d[2], d[3], d[4], d[5]);
            curveTo(d[6], d[7], d[8], d[9], horizontal ? d6 : sat(-sx), horizontal ? sat(-sy) : d6);
            return;
        }
        }
    }

    void endchar() {
        int32_t first = takeWidth(stack.count == 1 || stack.count == 5);
        if (stack.count - first > 1) {
            fail(kCharSiteAccent);
            return;
        }
        if (open)
            sink->closePath(sink);
        open = false;
        done = true;
    }

    void op(uint32_t b) {
        int32_t n = stack.count;
        switch (b) {
        case 1: case 18: addStems(&horizontal); break;
        case 3: case 23: addStems(&vertical); break;
        case 19: mask(false); break;
        case 20: mask(true); break;
        case 21: {
            int32_t f = takeWidth(n > 2);
            moveTo(at(f), at(f + 1));
            break;
        }
        case 22: {
            int32_t f = takeWidth(n > 1);
            moveTo(at(f), 0);
            break;
        }
        case 4: {
            int32_t f = takeWidth(n > 1);
            moveTo(0, at(f));
            break;
        }
        case 5:
            for (int32_t i = 0; i + 1 < n; i += 2)
                lineTo(at(i), at(i + 1));
            break;
        case 6: alternatingLines(true); break;
        case 7: alternatingLines(false); break;
        case 8:
            for (int32_t i = 0; i + 5 < n; i += 6)
                curveTo(at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4), at(i + 5));
            break;
        case 24: {
            int32_t i = 0;
            for (; i + 5 < n - 2; i += 6)
                curveTo(at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4), at(i + 5));
            lineTo(at(i), at(i + 1));
            break;
        }
        case 25: {
            int32_t i = 0;
            for (; i + 1 < n - 6; i += 2)
                lineTo(at(i), at(i + 1));
            curveTo(at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4), at(i + 5));
            break;
        }
        case 26: {
            int32_t i = 0, dx1 = 0;
            if (n % 2)
                dx1 = at(i++);
            for (; i + 3 < n; i += 4, dx1 = 0)
                curveTo(dx1, at(i), at(i + 1), at(i + 2), 0, at(i + 3));
            break;
        }
        case 27: {
            int32_t i = 0, dy1 = 0;
            if (n % 2)
                dy1 = at(i++);
            for (; i + 3 < n; i += 4, dy1 = 0)
                curveTo(at(i), dy1, at(i + 1), at(i + 2), at(i + 3), 0);
            break;
        }
        case 30: alternatingCurves(false); break;
        case 31: alternatingCurves(true); break;
        case 14: endchar(); break;
        default: break;  // reserved operators: the stack is cleared
        }
        stack.clear();
    }

    void run() {
        int64_t steps = 0;
        while (!*err && !done) {
            if (++steps > kMaxCharstringSteps) {
                fail(kCharSiteSteps);
                return;
            }
            Reader& r = readers[depth];
            if (r.position >= r.end) {
                if (depth > 0) {
                    --depth;
                    continue;
                }
                endchar();
                return;
            }
            uint32_t b = byte();
            if (b >= 32 && b <= 246) {
                stack.push(int32_t(b) - 139, kOperandInteger);
            } else if (b >= 247 && b <= 250) {
                stack.push((int32_t(b) - 247) * 256 + int32_t(byte()) + 108, kOperandInteger);
            } else if (b >= 251 && b <= 254) {
                stack.push(-(int32_t(b) - 251) * 256 - int32_t(byte()) - 108, kOperandInteger);
            } else if (b == 28) {
                int32_t hi = int32_t(byte());
                stack.push(int32_t(int16_t(uint16_t(hi << 8 | byte()))), kOperandInteger);
            } else if (b == 255) {
                uint32_t v = 0;
                for (int k = 0; k < 4; ++k)
                    v = v << 8 | byte();
                stack.push(int32_t(v), kOperandFixed);
            } else if (b == 10) {
                call(font->localSubrs);
            } else if (b == 29) {
                call(font->globalSubrs);
            } else if (b == 11) {
                if (depth == 0) {
                    fail(kCharSiteTopReturn);
                    return;
                }
                --depth;
            } else if (b == 12) {
                uint32_t escaped = byte();
                if (escaped >= 34 && escaped <= 37)
                    curvePair(escaped);
                stack.clear();
            } else {
                op(b);
            }
        }
    }
};

}  // namespace

void interpretCharstring(CFFFont* font, FontError* err, uint32_t glyph, CharstringSink* sink, int32_t* advance) {
    FontError* fontErr = font->err;
    font->err = err;
    selectFontDict(font, glyph);
    auto* in = static_cast<Interpreter*>(font->allocator->alloc(font->allocator, sizeof(Interpreter)));
    if (!in) {
        setStatus(err, kFontKindOutOfMemory, kFontModuleCharstring, 9);
        font->err = fontErr;
        return;
    }
    new (in) Interpreter;  // not zeroed: the stem lists are large
    in->horizontal.count = in->vertical.count = 0;
    in->font = font;
    in->err = err;
    in->sink = sink;
    in->stack.err = err;
    in->width = font->priv.defaultWidthX;
    if (!*err) {
        uint32_t item = glyph < font->charStrings.count ? glyph : 0;
        uint32_t position, length;
        cffIndexItem(&position, &length, font, &font->charStrings, item);
        in->readers[0] = {position, position + length, position};
        if (!*err)
            in->run();
    }
    *advance = in->width;
    font->allocator->free(font->allocator, in);
    font->err = fontErr;
}

"""Reduces an RGB canvas to a 256-colour 6-bit palette by median cut and error diffusion."""
from canvas import kHeight, kWidth

kWeights = (3.0, 4.0, 2.0)  # green matters most to the eye, blue least
kDiffusion = 0.85  # a little less than full error keeps flat areas quiet


def _distance(a, b):
    return (kWeights[0] * (a[0] - b[0]) ** 2 + kWeights[1] * (a[1] - b[1]) ** 2
            + kWeights[2] * (a[2] - b[2]) ** 2)


def _histogram(pixels, fixed):
    counts = {}
    for r, g, b in pixels:
        key = (int(r + 0.5), int(g + 0.5), int(b + 0.5))
        if key not in fixed:
            counts[key] = counts.get(key, 0) + 1
    return counts


def _split(box):
    """Cuts a box of (colour, count) at the weighted median of its widest weighted axis."""
    spans = [kWeights[a] ** 0.5 * (max(c[a] for c, _ in box) - min(c[a] for c, _ in box))
             for a in range(3)]
    axis = spans.index(max(spans))
    box.sort(key=lambda item: item[0][axis])
    half = sum(n for _, n in box) / 2.0
    run = 0
    for i, (_, n) in enumerate(box):
        run += n
        if run >= half:
            cut = min(max(i + 1, 1), len(box) - 1)
            return box[:cut], box[cut:]
    return box[:-1], box[-1:]


def _score(box):
    if len(box) < 2:
        return -1.0
    total = sum(n for _, n in box)
    spread = sum(kWeights[a] * (max(c[a] for c, _ in box) - min(c[a] for c, _ in box)) ** 2
                 for a in range(3))
    return total ** 0.5 * spread


def _mean(box):
    total = sum(n for _, n in box)
    return tuple(int(sum(c[a] * n for c, n in box) / total + 0.5) for a in range(3))


def median_cut(pixels, count, fixed):
    """Returns up to count colours for pixels, never spending an entry on a fixed colour."""
    boxes = [list(_histogram(pixels, fixed).items())]
    boxes = [b for b in boxes if b]
    scores = [_score(b) for b in boxes]
    while boxes and len(boxes) < count:
        best = scores.index(max(scores))
        if scores[best] <= 0.0:
            break
        scores.pop(best)
        for part in _split(boxes.pop(best)):
            boxes.append(part)
            scores.append(_score(part))
    colours = []
    for box in boxes:
        colour = _mean(box)
        if colour not in colours and colour not in fixed:
            colours.append(colour)
    return colours


def _luma(colour):
    return 0.30 * colour[0] + 0.59 * colour[1] + 0.11 * colour[2]


def build_palette(pixels, pinned):
    """Makes 256 colours; pinned maps a palette index to an exact colour it must hold."""
    fixed = set(pinned.values())
    free = sorted(median_cut(pixels, 256 - len(fixed), fixed), key=_luma)
    while len(free) < 256 - len(fixed):
        free.append(free[-1] if free else (0, 0, 0))
    palette = []
    for index in range(256):
        palette.append(pinned[index] if index in pinned else free.pop(0))
    return palette


def map_pixels(pixels, palette):
    """Serpentine Floyd-Steinberg mapping; exact palette colours pass through without error."""
    cache = {}

    def nearest(colour):
        key = (int(colour[0] + 0.5), int(colour[1] + 0.5), int(colour[2] + 0.5))
        hit = cache.get(key)
        if hit is None:
            hit = min(range(256), key=lambda i: _distance(key, palette[i]))
            cache[key] = hit
        return hit

    work = [list(p) for p in pixels]
    out = bytearray(kWidth * kHeight)
    for y in range(kHeight):
        forward = y % 2 == 0
        xs = range(kWidth) if forward else range(kWidth - 1, -1, -1)
        step = 1 if forward else -1
        for x in xs:
            i = y * kWidth + x
            value = work[i]
            index = nearest(value)
            out[i] = index
            chosen = palette[index]
            err = [(value[a] - chosen[a]) * kDiffusion for a in range(3)]
            if err == [0.0, 0.0, 0.0]:
                continue
            for dx, dy, weight in ((step, 0, 7), (-step, 1, 3), (0, 1, 5), (step, 1, 1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < kWidth and ny < kHeight:
                    target = work[ny * kWidth + nx]
                    for a in range(3):
                        target[a] += err[a] * weight / 16.0
    return out

#!/usr/bin/python3
"""Contact sheets of the generated sprite sheets: every frame of a group drawn
in a grid with its name and subject under it, so a frame whose picture and
name disagree shows at a glance. Reads the hd sheets and the art record of a
built resource tree; writes one PNG per group (GROUP-2.png on for its further pages of 80) to OUT (keep it outside the tree).

  scripts/contact-sheets.py OUT [GROUP...]    (default: every group)
  RESOURCES=build/test/resources scripts/contact-sheets.py /tmp/sheets level_assets_snow

Needs python3-pil (Debian)."""
import os, re, sys
from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.environ.get('RESOURCES', os.path.join(ROOT, 'build/test/resources'))
CELL, LABEL, COLS, ROWS = 150, 26, 8, 10  # a page: ROWS rows of COLS frames


def frames_of(plist):
    text = open(plist, encoding='utf-8').read()
    for name, x, y, w, h in re.findall(
            r'<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>', text):
        yield name.replace('&amp;', '&'), int(x), int(y), int(w), int(h)


def subjects_of(group):
    out = {}
    path = os.path.join(RES, '.index/art', group + '.txt')
    if os.path.exists(path):
        for line in open(path, encoding='utf-8'):
            f = line.rstrip('\n').split('\t')
            if len(f) >= 3: out[f[0]] = f[2]
    return out


def sheet(group, out):
    for folder in ('batchnodes', 'homeland', 'worldmap', 'titlescreen'):
        base = os.path.join(RES, 'resources-hd', folder, group)
        if os.path.exists(base + '.plist'): break
    else:
        return None
    img = Image.open(base + '.png').convert('RGBA')
    subjects = subjects_of(group)
    frames = sorted(frames_of(base + '.plist'))
    paths = []
    for page in range(0, max(1, len(frames)), COLS * ROWS):
        chunk = frames[page:page + COLS * ROWS]
        suffix = '' if page == 0 else '-%d' % (page // (COLS * ROWS) + 1)
        paths.append(draw_page(img, subjects, chunk, os.path.join(out, group + suffix + '.png')))
    return ' '.join(paths)


def draw_page(img, subjects, frames, path):
    rows = (len(frames) + COLS - 1) // COLS
    board = Image.new('RGBA', (COLS * CELL, max(1, rows) * (CELL + LABEL)), (70, 70, 78, 255))
    draw = ImageDraw.Draw(board)
    for i, (name, x, y, w, h) in enumerate(frames):
        cx, cy = (i % COLS) * CELL, (i // COLS) * (CELL + LABEL)
        # a checker under each frame, so clear parts show as clear
        for k in range(0, CELL - 4, 10):
            for m in range(0, CELL - 4, 10):
                if (k // 10 + m // 10) % 2:
                    draw.rectangle([cx + 2 + k, cy + 2 + m, cx + 11 + k, cy + 11 + m], fill=(90, 90, 98, 255))
        crop = img.crop((x, y, x + w, y + h))
        scale = min((CELL - 6) / max(w, 1), (CELL - 6) / max(h, 1), 2.0)
        crop = crop.resize((max(1, int(w * scale)), max(1, int(h * scale))))
        board.alpha_composite(crop, (cx + (CELL - crop.width) // 2, cy + (CELL - crop.height) // 2))
        label = name[:-4] if name.endswith('.png') else name
        draw.text((cx + 3, cy + CELL), label[:26], fill=(255, 255, 255, 255))
        draw.text((cx + 3, cy + CELL + 12), '[' + subjects.get(name, '?') + ']', fill=(255, 220, 120, 255))
    board.save(path)
    return path


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    groups = sys.argv[2:] or sorted(
        f[:-5] for f in os.listdir(os.path.join(ROOT, 'assets/groups')) if f.endswith('.json'))
    for g in groups:
        p = sheet(g, out)
        print(p or 'contact-sheets: no sheet for ' + g)


if __name__ == '__main__':
    main()

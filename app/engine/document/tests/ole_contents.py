# The streams of a compound file as olefile reads them, refusing what it finds incorrect: one
# line "storage/stream size crc32" per stream, then one line "tree NAME: ok" per storage whose
# entries form a red-black tree in the directory's name order (a line saying what is wrong
# otherwise); "error: ..." when the file is refused.
import sys
import zlib

import olefile

RED, BLACK = 0, 1  # colours of directory entries


def order(name):
    return (len(name.encode("utf-16-le")), name.upper())


def check(ole, sid, names):
    """The black height of the tree at sid; names gets its names in order."""
    if sid == olefile.NOSTREAM:
        return 1
    entry = ole.direntries[sid]
    left = check(ole, entry.sid_left, names)
    names.append(entry.name)
    right = check(ole, entry.sid_right, names)
    if left != right:
        raise ValueError("black heights differ under " + entry.name)
    if entry.color == RED:
        for child in (entry.sid_left, entry.sid_right):
            if child != olefile.NOSTREAM and ole.direntries[child].color == RED:
                raise ValueError("a red entry under the red " + entry.name)
    return left + (entry.color == BLACK)


def main(path):
    try:
        ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    except Exception as e:
        print("error:", e)
        return
    for parts in ole.listdir(streams=True, storages=False):
        name = "/".join(parts)
        data = ole.openstream(name).read()
        print(name, len(data), format(zlib.crc32(data), "08x"))
    for entry in ole.direntries:
        if entry is None or entry.entry_type not in (olefile.STGTY_ROOT, olefile.STGTY_STORAGE):
            continue
        names = []
        try:
            check(ole, entry.sid_child, names)
            keys = [order(n) for n in names]
            if any(a >= b for a, b in zip(keys, keys[1:])):
                raise ValueError("names out of order: " + " ".join(names))
            print("tree %s: ok" % entry.name)
        except ValueError as e:
            print("tree %s: %s" % (entry.name, e))


main(sys.argv[1])

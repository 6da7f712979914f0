"""Whether a reader's output is the symbol's data, given the output conventions of PDF417.

Aztec and Data Matrix give the data bytes as they are. PDF417 gives text compaction as the
characters, byte compaction as two uppercase hexadecimal digits per byte and numeric compaction as
"Number $$$ " + digits + "$$$\\r\\n" per group of up to 44 digits, the very last character of the
whole text removed. Which compaction the encoder chose for which part is not known, so the output
matches when some split of the data into such parts gives exactly the output.
"""

NUMBER_HEAD = b"Number $$$ "
NUMBER_TAIL = b"$$$\r\n"
HEX = b"0123456789ABCDEF"


def same_data(symbology, output, data):
    if symbology != "pdf417":
        return output == data
    return pdf417_matches(output, data)


def pdf417_matches(output, data):
    # A numeric group at the very end lost its line feed; put it back so every group looks alike.
    candidates = [output]
    if output.endswith(b"$$$\r"):
        candidates.append(output + b"\n")
    return any(_split_exists(out, data) for out in candidates)


def _split_exists(out, data):
    """Breadth-first over (output position, data position) pairs reachable by the three forms."""
    seen = set()
    frontier = [(0, 0)]
    while frontier:
        i, j = frontier.pop()
        if (i, j) in seen:
            continue
        seen.add((i, j))
        if i == len(out) and j == len(data):
            return True
        if i >= len(out) or j >= len(data):
            continue
        if out[i] == data[j]:
            frontier.append((i + 1, j + 1))
        byte = data[j]
        if out[i: i + 2] == bytes((HEX[byte >> 4], HEX[byte & 15])):
            frontier.append((i + 2, j + 1))
        if out.startswith(NUMBER_HEAD, i):
            start = i + len(NUMBER_HEAD)
            digits = 0
            while digits < 44 and start + digits < len(out) and j + digits < len(data) \
                    and out[start + digits] == data[j + digits] and 48 <= data[j + digits] <= 57:
                digits += 1
                if out.startswith(NUMBER_TAIL, start + digits):
                    frontier.append((start + digits + len(NUMBER_TAIL), j + digits))
    return False

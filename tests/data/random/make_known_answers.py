#!/usr/bin/env python3
"""Known answers of the program's shuffled three-generator random source, computed from its
written rules alone: exact integers for the states and one rounded double operation at a time for
the table (Python floats are IEEE doubles). Writes ran1_known_answers.txt beside this script.

Seeding: 0 would be the processor clock (not tabled); a negative seed is replaced by its absolute
value, computed exactly (so -2147483648 is defined); the first state step is (|s| + IC1) mod M1.
"""
import os

M1, IA1, IC1 = 259200, 7141, 54773
M2, IA2, IC2 = 134456, 8121, 28411
M3, IA3, IC3 = 243000, 4561, 51349
RM1 = 1.0 / M1
RM2 = 1.0 / M2

SEEDS = [1, 777, 5, -5, 2147428874, 2147483647, -2147483648]
DRAWS = 12


def entry(ix1, ix2):
    t = ix2 * RM2          # one rounded product
    t = float(ix1) + t     # one rounded sum
    return t * RM1         # one rounded product


def init(seed):
    s = abs(seed)
    ix1 = (s + IC1) % M1
    ix1 = (IA1 * ix1 + IC1) % M1
    ix2 = ix1 % M2
    ix1 = (IA1 * ix1 + IC1) % M1
    ix3 = ix1 % M3
    table = []
    for _ in range(97):
        ix1 = (IA1 * ix1 + IC1) % M1
        ix2 = (IA2 * ix2 + IC2) % M2
        table.append(entry(ix1, ix2))
    return [ix1, ix2, ix3, table]


def draw(state):
    ix1, ix2, ix3, table = state
    ix1 = (IA1 * ix1 + IC1) % M1
    ix2 = (IA2 * ix2 + IC2) % M2
    ix3 = (IA3 * ix3 + IC3) % M3
    j = (97 * ix3) // M3
    value = table[j]
    table[j] = entry(ix1, ix2)
    state[0], state[1], state[2] = ix1, ix2, ix3
    return j, value


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ran1_known_answers.txt")
    with open(out, "w") as f:
        f.write("# seed draw ix1 ix2 ix3 j value; draw 0 is the state after seeding (j and value 0)\n")
        for seed in SEEDS:
            state = init(seed)
            f.write("%d 0 %d %d %d 0 0\n" % (seed, state[0], state[1], state[2]))
            for n in range(1, DRAWS + 1):
                j, value = draw(state)
                f.write("%d %d %d %d %d %d %r\n" % (seed, n, state[0], state[1], state[2], j, value))
    normal(os.path.join(os.path.dirname(out), "normal_known_answers.txt"))


def normal(out):
    """Polar pairs: u = 2 x draw - 1 each, r = u1 u1 + u2 u2 (each step rounded), redrawn unless
    0 < r < 1; f = sqrt(-2 ln r / r); the first call returns u1 f, the second the cached u2 f.
    The uniform draws used are counted so that the test can see one accepted pair per two calls."""
    import math
    with open(out, "w") as f:
        f.write("# seed call draws_used_so_far value (log and sqrt of the C library: compare within 1e-15)\n")
        for seed in [777, 1]:
            state = init(seed)
            used = 0
            cached = None
            for call in range(1, 9):
                if cached is not None:
                    value, cached = cached, None
                else:
                    while True:
                        u1 = 2.0 * draw(state)[1] - 1.0
                        u2 = 2.0 * draw(state)[1] - 1.0
                        used += 2
                        r = u1 * u1 + u2 * u2
                        if 0.0 < r < 1.0:
                            break
                    fac = math.sqrt(-2.0 * math.log(r) / r)
                    cached = u2 * fac
                    value = u1 * fac
                f.write("%d %d %d %r\n" % (seed, call, used, value))


if __name__ == "__main__":
    main()

// numora-proof: for every float, every odd radix and every cut that keeps
// 1 to LIMBNUM_PROVED_DIGITS significant digits, shows that the digits the
// halving leaves past the cut decide the rounding as the float's exact value
// does.
//
//   numora-proof [--stride N] [--threads N] [--radix R] [--digits D] [--table]
//   numora-proof --check
//
// (--check also shows the fast digits' short-tier bound, check_short_tier.)
//
// The argument. A float with a fraction part is V = m / 2^K, m odd after
// removing factors of two, K >= 1. In an odd radix r its expansion never
// ends, and the halving keeps an approximation V' from below:
//
//     0 <= V - V' < n * r^-(per_limb * (need - 1)) * V,
//
// n being the number of halving steps (limbnum.cpp shows why: each step that
// drops a remainder does so with need limbs in use, and the drop is below one
// unit of the last of them). Cut after the P-th significant digit and let T
// be the exact dropped part, as a fraction of one unit of the last kept
// digit: T = frac(V * r^j), j = P - 1 - lead. V' has the same kept digits
// and the same rounding decision as V in every rounding direction when
//
//     T >= beta and |T - 1/2| >= beta,  beta = n * r^(P - per_limb * (need - 1)),
//
// since its dropped part is T less something below beta, held to at least
// per_limb * (need - 1) - P + 1 digits. T = 0 and T = 1/2 are the integers
// and half-integers, whose halving is exact up to the end of the window and
// needs no guard. So the whole question is how close T comes to 0 and to 1/2
// over the floats of one binade, for each cut.
//
// T * N is the residue (u * m) mod N: N = 2^K and u = r^j mod N for a cut
// right of the radix point (j >= 0), N = 2^K * r^-j and u = 1 left of it.
// Over a run of consecutive m the smallest residue of a linear function is
// found by a Euclid-like descent in O(log N) steps: the values climb by u
// and wrap at N, and their lowest points after each wrap are themselves a
// linear function modulo u. So each binade costs three descents per cut
// (the distance to 0, to 1/2 from above and from below), not 2^23 floats.
// A binade is split where the leading exponent changes, and around the
// integers and half-integers, which are left out.
//
// For each radix the tool prints the smallest slack: how many digits past
// the cut the expansion keeps beyond the fewest that the closest tail
// needs. A negative slack is a failure. --table prints, for each count of
// digits, the guard the closest tail needs. --stride N takes every N-th
// binade of every radix (CI runs a prime stride).
//
// Exit status: 0 when every cut is decided, 1 on a failure, 2 for a bad
// option.
#include "convert.h"
#include "fastdigits.h"

#include <gmp.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

static const char usage[] =
    "usage: numora-proof [--stride N] [--threads N] [--radix R] [--digits D] [--table]\n"
    "       numora-proof --check\n"
    "\n"
    "Shows for every float, every odd radix (or radix R) and every cut after\n"
    "1 to D significant digits (default: the proved count) that the halved\n"
    "expansion decides the rounding. --stride N takes every N-th binade;\n"
    "--table prints the guard digits each count needs. Defaults: stride 1,\n"
    "one thread per core. --check compares the search with enumeration and\n"
    "shows the bound of the fast digits' short tier.\n";

// ---------------------------------------------------------------------------
// The smallest value of (a * x + b) mod m over 0 <= x < n, 0 <= a, b < m,
// n >= 1.
//
// Climbing (2a <= m): the values start at b and wrap at most once a step;
// after the k-th wrap (k = 1..K, K = floor((a (n-1) + b) / m)) the value is
// (b - k m) mod a, the lowest of its climb. So the answer is the smaller of
// b and the minimum of a linear function modulo a over K points.
// Falling (2a > m): the values fall by d = m - a; the lowest point of the
// k-th fall is (b + k m) mod d, for every k with k m < n d - b, and the last
// value may lie inside a fall. Either way the modulus at least halves.
struct t_minmod {
    mpz_t n, m, a, b, t, u, best;
    t_minmod() { mpz_inits(n, m, a, b, t, u, best, NULL); }
    ~t_minmod() { mpz_clears(n, m, a, b, t, u, best, NULL); }
    t_minmod(const t_minmod &) = delete;
    t_minmod &operator=(const t_minmod &) = delete;

    void keep(const mpz_t v)
    {
        if (mpz_cmp(v, best) < 0)
            mpz_set(best, v);
    }

    // The result is left in best.
    void run(unsigned long n0, const mpz_t m0, const mpz_t a0, const mpz_t b0)
    {
        mpz_set_ui(n, n0);
        mpz_set(m, m0);
        mpz_set(a, a0);
        mpz_set(b, b0);
        mpz_set(best, m);
        for (;;) {
            if (mpz_sgn(a) == 0 || mpz_cmp_ui(n, 1) == 0) {
                keep(b);
                return;
            }
            mpz_mul_2exp(t, a, 1);
            if (mpz_cmp(t, m) <= 0) {
                keep(b);
                mpz_sub_ui(t, n, 1);
                mpz_mul(t, t, a);
                mpz_add(t, t, b);
                mpz_fdiv_q(t, t, m);
                if (mpz_sgn(t) == 0)
                    return;
                mpz_swap(n, t);
                mpz_sub(u, b, m);
                mpz_fdiv_r(b, u, a);
                mpz_neg(u, m);
                mpz_fdiv_r(u, u, a);
                mpz_swap(m, a);
                mpz_swap(a, u);
            } else {
                mpz_sub(u, m, a);
                mpz_sub_ui(t, n, 1);
                mpz_mul(t, t, a);
                mpz_add(t, t, b);
                mpz_fdiv_r(t, t, m);
                keep(t);
                mpz_mul(t, n, u);
                if (mpz_cmp(t, b) <= 0)
                    return;
                mpz_sub(t, t, b);
                mpz_sub_ui(t, t, 1);
                mpz_fdiv_q(t, t, m);
                mpz_add_ui(t, t, 1);
                mpz_swap(n, t);
                mpz_fdiv_r(a, m, u);
                mpz_fdiv_r(b, b, u);
                mpz_swap(m, u);
            }
        }
    }
};

// ---------------------------------------------------------------------------
// One radix and one binade at a time.

struct t_options {
    unsigned long stride = 1;
    unsigned threads = 0;
    int radix = 0;        // 0: every odd radix
    int digits = LIMBNUM_PROVED_DIGITS;
    bool table = false;
    bool check = false;
};

// What one binade, or the whole run for a radix, found.
struct t_finding {
    long cuts = 0;
    long exact = 0;               // cuts past the end of every expansion of the binade
    long failures = 0;
    int slack = 1 << 30;          // smallest slack, digits
    uint32_t slack_field = 0;
    int slack_count = 0;
    double slack_distance = 0;    // log2 of the closest distance there
    double closest = 0;           // log2 of the closest distance of all
    std::vector<int> guard;       // per count: the most guard digits needed
};

// The three distances of one cut, as residues of T * N: d0 = the least T,
// above = the least T - 1/2 over T > 1/2, below = the least 1/2 - T over
// T < 1/2. The dropped part is decided when
//     d0 >= steps * N * r^-g, above >= steps * N * r^-g, 2 * below * r^(g+1) > N,
// g = per_limb * (need - 1) - P being the digits the window keeps past the
// cut: the first two keep the kept digits and the side of 1/2 after an
// error below beta; the last keeps a tail below 1/2 from looking like the
// endless (radix-1)/2 digits of a tie within the g + 1 digits held.
enum { D_ZERO, D_ABOVE, D_BELOW };

struct t_search {
    t_minmod mm;
    mpz_t N, half, u, w, base, t, t2, lhs, rhs, power;
    mpz_t best[3];
    int radix, per;

    explicit t_search(int r) : radix(r), per(limbnum_per_limb(r))
    {
        mpz_inits(N, half, u, w, base, t, t2, lhs, rhs, power, best[0], best[1], best[2], NULL);
    }
    ~t_search() { mpz_clears(N, half, u, w, base, t, t2, lhs, rhs, power, best[0], best[1], best[2], NULL); }
    t_search(const t_search &) = delete;
    t_search &operator=(const t_search &) = delete;

    void least(int which, unsigned long n, const mpz_t a, const mpz_t b)
    {
        mm.run(n, N, a, b);
        if (mpz_cmp(mm.best, best[which]) < 0)
            mpz_set(best[which], mm.best);
    }

    // The three distances over lo <= m <= hi, where t = u m mod N: the
    // least t, the least (t - N/2) mod N, the least (N/2 - t) mod N.
    void piece(uint32_t lo, uint32_t hi)
    {
        if (lo > hi)
            return;
        unsigned long n = (unsigned long)(hi - lo) + 1;
        mpz_mul_ui(base, u, lo);
        mpz_fdiv_r(base, base, N);
        least(D_ZERO, n, u, base);
        mpz_add(t, base, half);
        mpz_fdiv_r(t, t, N);
        least(D_ABOVE, n, u, t);
        mpz_sub(t, half, base);
        mpz_fdiv_r(t, t, N);
        mpz_sub(t2, N, u);
        least(D_BELOW, n, t2, t);
    }

    // The distances over lo..hi, the m whose residue is 0 or N/2 (multiples
    // of N/2: the integers and half-integers) left out. A run of N or more
    // m holds every residue, 1, N/2 - 1 and N/2 + 1 among them when N >= 4.
    void closest(uint32_t lo, uint32_t hi)
    {
        for (mpz_t &b : best)
            mpz_set(b, N);
        if (mpz_cmp_ui(N, 2) <= 0)
            return;   // every residue is 0 or N/2
        if (mpz_cmp_ui(N, (unsigned long)(hi - lo) + 1) <= 0) {
            for (mpz_t &b : best)
                mpz_set_ui(b, 1);
            return;
        }
        uint32_t from = lo;
        if (mpz_cmp_ui(half, hi) <= 0) {
            uint64_t h = mpz_get_ui(half);
            for (uint64_t k = ((uint64_t)lo + h - 1) / h * h; k <= hi; k += h) {
                if (k > from)
                    piece(from, (uint32_t)k - 1);
                from = (uint32_t)k + 1;
            }
        }
        if (from <= hi)
            piece(from, hi);
    }

    // The fewest digits g with d * r^(g + extra) * scale >= rhs, or > rhs
    // when strict.
    int fewest(const mpz_t d, unsigned long scale, int extra, bool strict)
    {
        mpz_mul_ui(t, d, scale);
        double bits = (double)mpz_sizeinbase(rhs, 2) - (double)mpz_sizeinbase(t, 2);
        int g = (int)std::floor(bits / std::log2((double)radix)) - extra - 1;
        if (g < 0)
            g = 0;
        for (;; g++) {
            mpz_ui_pow_ui(power, (unsigned long)radix, (unsigned long)(g + extra));
            mpz_mul(lhs, t, power);
            int c = mpz_cmp(lhs, rhs);
            if (strict ? c > 0 : c >= 0)
                return g;
        }
    }

    // The fewest digits past the cut that decide every float of the run.
    int guard_needed(unsigned long steps)
    {
        mpz_mul_ui(rhs, N, steps);
        int g0 = fewest(best[D_ZERO], 1, 0, false);
        int g1 = fewest(best[D_ABOVE], 1, 0, false);
        if (radix % 2 == 0)
            return g0 > g1 ? g0 : g1;
        mpz_set(rhs, N);
        int g2 = fewest(best[D_BELOW], 2, 1, true);
        int g = g0 > g1 ? g0 : g1;
        return g > g2 ? g : g2;
    }

    // lead of m / 2^K: the largest k with r^k <= m / 2^K.
    int lead_of(uint32_t m, int K)
    {
        int k = (int)std::floor((std::log2((double)m) - K) / std::log2((double)radix));
        auto at_least = [&](int e) {   // m / 2^K >= r^e
            mpz_set_ui(lhs, m);
            mpz_set_ui(rhs, 1);
            mpz_mul_2exp(rhs, rhs, (mp_bitcnt_t)K);
            mpz_ui_pow_ui(power, (unsigned long)radix, (unsigned long)std::abs(e));
            mpz_mul(e >= 0 ? rhs : lhs, e >= 0 ? rhs : lhs, power);
            return mpz_cmp(lhs, rhs) >= 0;
        };
        while (!at_least(k))
            k--;
        while (at_least(k + 1))
            k++;
        return k;
    }

    // The smallest m with m / 2^K >= r^e.
    uint64_t threshold(int e, int K)
    {
        mpz_set_ui(lhs, 1);
        mpz_mul_2exp(lhs, lhs, (mp_bitcnt_t)K);
        mpz_ui_pow_ui(power, (unsigned long)radix, (unsigned long)std::abs(e));
        if (e >= 0) {
            mpz_mul(lhs, lhs, power);
        } else {
            mpz_cdiv_q(lhs, lhs, power);
        }
        return mpz_fits_ulong_p(lhs) ? mpz_get_ui(lhs) : UINT64_MAX;
    }

    // Every cut of the floats m / 2^K, lo <= m <= hi, all with leading
    // exponent lead.
    void run(t_finding *found, uint32_t field, uint32_t lo, uint32_t hi, int K, int lead,
        int most)
    {
        // Halving steps: |f| = y * 2^-nb with y of shift bits, nb = K + shift - w.
        int32_t shift = limbnum_shift(limbnum_modulus(radix));
        int nb = K + shift - std::bit_width(lo);
        unsigned long steps = (unsigned long)((nb + per - 1) / per);
        // r = 2^a * o with o odd. Right of the radix point T * N = o^j * m
        // mod N with N = 2^(K - a j); there is no tail once a j >= K.
        int a2 = std::countr_zero((unsigned)radix);
        mpz_set_ui(w, (unsigned long)(radix >> a2));
        for (int count = 0; count <= most; count++) {
            int P = count == 0 ? 1 : count;
            int j = P - 1 - lead;
            if (j >= 0) {
                long bits = K - (long)a2 * j;
                if (bits <= 0) {
                    found->exact++;
                    continue;
                }
                mpz_set_ui(N, 1);
                mpz_mul_2exp(N, N, (mp_bitcnt_t)bits);
                mpz_powm_ui(u, w, (unsigned long)j, N);
            } else {
                mpz_ui_pow_ui(N, (unsigned long)radix, (unsigned long)-j);
                mpz_mul_2exp(N, N, (mp_bitcnt_t)K);
                mpz_set_ui(u, 1);
            }
            mpz_fdiv_q_2exp(half, N, 1);
            closest(lo, hi);
            int needed = guard_needed(steps);
            int kept = per * ((int)limbnum_need(radix, count) - 1) - P;
            found->cuts++;
            if ((size_t)P < found->guard.size() && needed > found->guard[(size_t)P])
                found->guard[(size_t)P] = needed;
            double near = std::log2(mpz_get_d(best[D_ZERO]));
            for (const mpz_t &d : best)
                near = std::fmin(near, std::log2(mpz_get_d(d)));
            near -= std::log2(mpz_get_d(N));
            found->closest = std::fmin(found->closest, near);
            int slack = kept - needed;
            if (slack < 0)
                found->failures++;
            if (slack < found->slack) {
                found->slack = slack;
                found->slack_field = field;
                found->slack_count = count;
                const mpz_t *b = &best[D_ZERO];
                for (const mpz_t &d : best)
                    if (mpz_cmp(d, *b) < 0)
                        b = &d;
                found->slack_distance = std::log2(mpz_get_d(*b)) - std::log2(mpz_get_d(N));
            }
        }
    }

    // One exponent field: 0 for the subnormals, 1..149 for the normal
    // binades with a fraction part. Split where the leading exponent changes.
    void binade(t_finding *found, uint32_t field, int most)
    {
        uint32_t lo = field == 0 ? 1 : 1u << 23;
        uint32_t hi = field == 0 ? (1u << 23) - 1 : (1u << 24) - 1;
        int K = field == 0 ? 149 : 150 - (int)field;
        while (lo <= hi) {
            int lead = lead_of(lo, K);
            uint64_t next = threshold(lead + 1, K);
            uint32_t top = next - 1 < hi ? (uint32_t)(next - 1) : hi;
            run(found, field, lo, top, K, lead, most);
            if (top == hi)
                break;
            lo = top + 1;
        }
    }
};

// ---------------------------------------------------------------------------
// --check: the search against plain enumeration, where enumeration is
// affordable. The descent on random small moduli; then the three distances
// of cuts of real binades, over runs of 40000 consecutive significands, with
// every residue computed.

static bool check_descent()
{
    t_minmod mm;
    mpz_t m, a, b;
    mpz_inits(m, a, b, NULL);
    uint64_t s = 0x636865636bu;
    auto next = [&s](uint64_t n) {
        s = s * 6364136223846793005u + 1442695040888963407u;
        return (s >> 17) % n;
    };
    bool ok = true;
    for (int k = 0; k < 200000 && ok; k++) {
        uint64_t M = 1 + next(k % 2 ? 60 : 1000000), A = next(M), B = next(M);
        unsigned long n = 1 + (unsigned long)next(k % 3 ? 300 : 20000);
        uint64_t least = M;
        for (uint64_t x = 0; x < n; x++)
            least = (A * x + B) % M < least ? (A * x + B) % M : least;
        mpz_set_ui(m, M);
        mpz_set_ui(a, A);
        mpz_set_ui(b, B);
        mm.run(n, m, a, b);
        if (mpz_get_ui(mm.best) != least) {
            printf("check: descent n %lu m %" PRIu64 " a %" PRIu64 " b %" PRIu64 ": %lu, enumeration %" PRIu64 "\n",
                n, M, A, B, mpz_get_ui(mm.best), least);
            ok = false;
        }
    }
    mpz_clears(m, a, b, NULL);
    return ok;
}

static bool check_cuts()
{
    mpz_t t, t2, d[3];
    mpz_inits(t, t2, d[0], d[1], d[2], NULL);
    bool ok = true;
    long cuts = 0;
    for (int radix : {3, 10, 45, 63}) {
        t_search srch(radix);
        int a2 = std::countr_zero((unsigned)radix);
        for (uint32_t field : {1u, 40u, 100u, 134u, 149u}) {
            int K = 150 - (int)field;
            uint32_t lo = (1u << 23) + field * 9973u, hi = lo + 39999;
            int lead = srch.lead_of(lo, K);
            if (srch.lead_of(hi, K) != lead)
                continue;
            for (int P : {1, 17, 300, 1024}) {
                int j = P - 1 - lead;
                long bits = K - (long)a2 * j;
                if (j < 0 || bits <= 0)
                    continue;
                mpz_set_ui(srch.N, 1);
                mpz_mul_2exp(srch.N, srch.N, (mp_bitcnt_t)bits);
                mpz_set_ui(t, (unsigned long)(radix >> a2));
                mpz_powm_ui(srch.u, t, (unsigned long)j, srch.N);
                mpz_fdiv_q_2exp(srch.half, srch.N, 1);
                srch.closest(lo, hi);
                for (mpz_t &v : d)
                    mpz_set(v, srch.N);
                for (uint32_t m = lo; m <= hi; m++) {
                    mpz_mul_ui(t, srch.u, m);
                    mpz_fdiv_r(t, t, srch.N);
                    if (mpz_sgn(t) == 0 || mpz_cmp(t, srch.half) == 0)
                        continue;
                    if (mpz_cmp(t, d[D_ZERO]) < 0)
                        mpz_set(d[D_ZERO], t);
                    mpz_sub(t, t, srch.half);
                    mpz_fdiv_r(t2, t, srch.N);   // (t - N/2) mod N
                    if (mpz_cmp(t2, d[D_ABOVE]) < 0)
                        mpz_set(d[D_ABOVE], t2);
                    mpz_neg(t, t);
                    mpz_fdiv_r(t2, t, srch.N);   // (N/2 - t) mod N
                    if (mpz_cmp(t2, d[D_BELOW]) < 0)
                        mpz_set(d[D_BELOW], t2);
                }
                cuts++;
                for (int w = 0; w < 3; w++)
                    if (mpz_cmp(d[w], srch.best[w]) != 0) {
                        printf("check: radix %d field %" PRIu32 " precision %d: distance %d differs\n",
                            radix, field, P, w);
                        ok = false;
                    }
            }
        }
    }
    mpz_clears(t, t2, d[0], d[1], d[2], NULL);
    printf("check: %ld cuts enumerated\n", cuts);
    return ok && cuts > 20;
}

// --check also shows the short tier's bound (fastdigits.cpp): for every
// radix, every entry j of its table and every precision P the tier takes,
// with the power r^j = (C + d) * 2^(k + 64), C the entry's top 64 bits,
// 0 <= d < 1, worked out exactly here. A decided reading has q < r^P, and
// q >= floor(2^23 * C / 2^sh), so its shift is at least the least sh that
// brings floor(2^23 * C / 2^sh) below r^P; there the reading's error is
// below (2^24 - 1) * d * 2^(64 - sh) + 1 units of 2^-64, which must not
// pass the stated LIMBNUM_FAST_SHORT_ERROR, and that with the exact path's
// cut must stay within the margin. The digits at a position take the tier
// at sh >= 45, checked the same way. The flag exact64 must be set exactly
// when d = 0.
static bool check_short_tier()
{
    mpz_t A, N, D, C, lhs, rhs, t, bound;
    mpz_inits(A, N, D, C, lhs, rhs, t, bound, NULL);
    bool ok = LIMBNUM_FAST_SHORT_ERROR + LIMBNUM_FAST_EXACT_CUT <= LIMBNUM_FAST_MARGIN;
    long checks = 0;
    int least_sh = 1 << 30;
    double worst = 0;   // the largest error bound found, in units of 2^-64
    // (2^24 - 1) * (N - C D) * 2^(64 - sh) + D <= SHORT_ERROR * D, the
    // error bound of a reading at sh fraction bits; its value goes to worst.
    auto within = [&](int sh) {
        mpz_mul(t, C, D);
        mpz_sub(lhs, N, t);
        mpz_mul_ui(lhs, lhs, (1ul << 24) - 1);
        mpz_set(rhs, D);
        if (sh <= 64)
            mpz_mul_2exp(lhs, lhs, (mp_bitcnt_t)(64 - sh));
        else
            mpz_mul_2exp(rhs, rhs, (mp_bitcnt_t)(sh - 64));
        worst = std::fmax(worst, mpz_get_d(lhs) / mpz_get_d(rhs) + 1);
        mpz_add(lhs, lhs, rhs);
        mpz_set_ui(bound, (unsigned long)(LIMBNUM_FAST_SHORT_ERROR >> 32));
        mpz_mul_2exp(bound, bound, 32);
        mpz_add_ui(bound, bound, (unsigned long)(uint32_t)LIMBNUM_FAST_SHORT_ERROR);
        mpz_mul(bound, bound, rhs);
        return mpz_cmp(lhs, bound) <= 0;
    };
    for (int radix = 2; radix <= 64; radix++) {
        int most = limbnum_fast_short_precision(radix);
        mpz_ui_pow_ui(t, (unsigned long)radix, (unsigned long)most);
        if (most < 6 || most > limbnum_fast_precision(radix)
            || mpz_cmp_d(t, (double)LIMBNUM_FAST_SHORT_DIGITS) > 0) {
            printf("check: radix %d: the short tier's precision %d is out of its bound\n", radix, most);
            ok = false;
        }
        for (int j = -400; j <= 400; j++) {
            t_fastpower p;
            if (!limbnum_fast_power(&p, radix, j))
                continue;
            // r^j / 2^(k + 64) = N / D
            int k64 = p.k + 64;
            mpz_ui_pow_ui(A, (unsigned long)radix, (unsigned long)std::abs(j));
            mpz_set_ui(N, 1);
            mpz_set_ui(D, 1);
            mpz_set(j >= 0 ? N : D, A);
            mpz_mul_2exp(k64 < 0 ? N : D, k64 < 0 ? N : D, (mp_bitcnt_t)std::abs(k64));
            mpz_set_ui(C, (unsigned long)(p.hi >> 32));
            mpz_mul_2exp(C, C, 32);
            mpz_add_ui(C, C, (unsigned long)(uint32_t)p.hi);
            // C D <= N < (C + 1) D, and d = 0 exactly with the flag
            mpz_mul(lhs, C, D);
            mpz_add(rhs, lhs, D);
            bool inside = (p.hi >> 63) == 1 && mpz_cmp(lhs, N) <= 0 && mpz_cmp(N, rhs) < 0;
            bool exact = mpz_cmp(lhs, N) == 0;
            if (!inside || exact != p.exact64) {
                printf("check: radix %d entry %d: the top 64 bits are %s\n", radix, j,
                    inside ? "flagged wrongly" : "not the power's");
                ok = false;
                continue;
            }
            checks++;
            if (!within(45)) {
                printf("check: radix %d entry %d: the error at 45 fraction bits passes the bound\n",
                    radix, j);
                ok = false;
            }
            for (int P = 1; P <= most; P++) {
                // the least sh with floor(2^23 C / 2^sh) < r^P
                mpz_ui_pow_ui(A, (unsigned long)radix, (unsigned long)P);
                int sh = 0;
                for (;; sh++) {
                    mpz_mul_2exp(t, C, 23);
                    mpz_fdiv_q_2exp(t, t, (mp_bitcnt_t)sh);
                    if (mpz_cmp(t, A) < 0)
                        break;
                }
                least_sh = sh < least_sh ? sh : least_sh;
                checks++;
                if (!within(sh)) {
                    printf("check: radix %d entry %d precision %d: the error at %d fraction bits "
                           "passes the bound\n", radix, j, P, sh);
                    ok = false;
                }
            }
        }
    }
    mpz_clears(A, N, D, C, lhs, rhs, t, bound, NULL);
    printf("check: short tier, %ld bounds, least shift %d, largest error 2^%.3f of the stated "
           "2^%.3f, margin 2^%.1f\n", checks, least_sh, std::log2(worst),
        std::log2((double)LIMBNUM_FAST_SHORT_ERROR), std::log2((double)LIMBNUM_FAST_MARGIN));
    return ok && checks > 1000;
}

// ---------------------------------------------------------------------------

struct t_job {
    t_options opt;
    std::vector<std::pair<int, uint32_t>> items;   // (radix, field)
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex lock;
    t_finding per_radix[65];
};

static void merge(t_finding *into, const t_finding &f)
{
    into->cuts += f.cuts;
    into->exact += f.exact;
    into->closest = std::fmin(into->closest, f.closest);
    into->failures += f.failures;
    if (f.slack < into->slack) {
        into->slack = f.slack;
        into->slack_field = f.slack_field;
        into->slack_count = f.slack_count;
        into->slack_distance = f.slack_distance;
    }
    for (size_t k = 0; k < f.guard.size() && k < into->guard.size(); k++)
        if (f.guard[k] > into->guard[k])
            into->guard[k] = f.guard[k];
}

static void worker(t_job *job)
{
    for (;;) {
        size_t k = job->next++;
        if (k >= job->items.size())
            return;
        auto [radix, field] = job->items[k];
        t_search s(radix);
        t_finding f;
        f.guard.assign((size_t)job->opt.digits + 1, 0);
        s.binade(&f, field, job->opt.digits);
        {
            std::lock_guard<std::mutex> g(job->lock);
            merge(&job->per_radix[radix], f);
        }
        job->done++;
    }
}

static bool parse_number(const char *arg, unsigned long lo, unsigned long hi, unsigned long *v)
{
    if (!arg || !*arg || arg[0] == '-')
        return false;
    char *end;
    errno = 0;
    unsigned long n = strtoul(arg, &end, 10);
    if (*end || errno || n < lo || n > hi)
        return false;
    *v = n;
    return true;
}

static bool parse_options(t_options *o, int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *opt = argv[i];
        if (!strcmp(opt, "--help")) {
            fputs(usage, stdout);
            exit(0);
        }
        if (!strcmp(opt, "--table")) {
            o->table = true;
            continue;
        }
        if (!strcmp(opt, "--check")) {
            o->check = true;
            continue;
        }
        const char *arg = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long v;
        if (!strcmp(opt, "--stride") && parse_number(arg, 1, 1000, &v))
            o->stride = v;
        else if (!strcmp(opt, "--threads") && parse_number(arg, 1, 4096, &v))
            o->threads = (unsigned)v;
        else if (!strcmp(opt, "--radix") && parse_number(arg, 2, 64, &v))
            o->radix = (int)v;
        else if (!strcmp(opt, "--digits") && parse_number(arg, 1, LIMBNUM_PROVED_DIGITS, &v))
            o->digits = (int)v;
        else {
            fprintf(stderr, "numora-proof: bad option or value at argument %d: %s%s%s\n", i, opt,
                arg ? " " : "", arg ? arg : "");
            return false;
        }
        i++;
    }
    return true;
}

int main(int argc, char **argv)
{
    static t_job job;
    if (!parse_options(&job.opt, argc, argv)) {
        fputs(usage, stderr);
        return 2;
    }
    t_options &o = job.opt;
    if (o.check) {
        bool ok = check_descent() && check_cuts();
        printf("numora-proof: the search %s plain enumeration\n", ok ? "agrees with" : "DIFFERS FROM");
        bool tier = check_short_tier();
        printf("numora-proof: the short tier's reading %s its bound\n", tier ? "keeps" : "PASSES");
        return ok && tier ? 0 : 1;
    }
    if (o.threads == 0)
        o.threads = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1;
    for (int radix = 2; radix <= 64; radix++) {
        job.per_radix[radix].guard.assign((size_t)o.digits + 1, 0);
        if (o.radix && radix != o.radix)
            continue;
        for (uint32_t field = 0; field < 150; field += (uint32_t)o.stride)
            job.items.push_back({radix, field});
    }

    auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    fprintf(stderr, "numora-proof: %zu binades, counts 0 to %d, stride %lu, %u threads\n",
        job.items.size(), o.digits, o.stride, o.threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < o.threads; t++)
        workers.emplace_back(worker, &job);
    double last = 0;
    while (job.done < job.items.size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        double now = seconds();
        if (now - last < 10)
            continue;
        last = now;
        size_t done = job.done;
        double left = done ? now * (double)(job.items.size() - done) / (double)done : 0;
        fprintf(stderr, "numora-proof: %5.1f%%, %.0f s elapsed, about %.0f s left\n",
            100.0 * (double)done / (double)job.items.size(), now, left);
    }
    for (std::thread &w : workers)
        w.join();

    long cuts = 0, failures = 0;
    double closest = 0;
    for (int radix = 2; radix <= 64; radix++) {
        const t_finding &f = job.per_radix[radix];
        if (f.cuts == 0)
            continue;
        cuts += f.cuts;
        failures += f.failures;
        printf("radix %2d: %7ld cuts, %ld undecided, closest tail 2^%.1f; smallest slack %d "
               "digits (field %" PRIu32 ", count %d, tail 2^%.1f)\n",
            radix, f.cuts, f.failures, f.closest, f.slack, f.slack_field, f.slack_count,
            f.slack_distance);
        closest = std::fmin(closest, f.closest);
        if (o.table) {
            printf("  guard digits needed, counts 1..%d:", o.digits);
            for (int k = 1; k <= o.digits; k++)
                printf("%s%d", k % 32 == 1 ? "\n   " : " ", f.guard[(size_t)k]);
            printf("\n");
        }
    }
    printf("numora-proof: %ld cuts in %zu binades, %ld undecided, closest tail 2^%.1f from 0 or "
           "1/2, %.1f s on %u threads\n",
        cuts, job.items.size(), failures, closest, seconds(), o.threads);
    return failures ? 1 : 0;
}

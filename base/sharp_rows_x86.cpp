// The sharp scaler's rows for x86 processors: eight pixels a step with AVX2, four with SSSE3, else the portable
// path's vectors.
//
// A mix of bytes a and b is (a * (256 - w) + b * w + 128) >> 8. pmaddubsw multiplies unsigned weights by
// signed bytes, so the pixel bytes go in less 128: (256 - w)(a - 128) + w(b - 128) lies in -32768..32512
// and never saturates, and adding 32896 gives the mix's numerator back. A column that takes one pixel
// alone mixes it with itself at 128 and 128.
#include <immintrin.h>

#include "base/sharp_rows.h"
#include "base/sharp_rows_portable.h"

#define SSSE3 __attribute__((target("ssse3")))
#define AVX2 __attribute__((target("avx2")))
#define SSSE3_INLINE __attribute__((target("ssse3"), always_inline)) static inline
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) static inline

// The sixteen bytes of a pair of picture columns: their source bytes side by side with the next pixel's,
// less 128.
SSSE3_INLINE __m128i PairBytes(const SharpScale *scale, const uint32_t *row, int pair)
{
    __m128i source = _mm_loadu_si128((const __m128i *)(row + scale->pairSource[pair]));
    __m128i shuffle = _mm_loadu_si128((const __m128i *)(scale->pairShuffle + 16 * pair));
    return _mm_xor_si128(_mm_shuffle_epi8(source, shuffle), _mm_set1_epi8((char)0x80));
}

// Sums from pmaddubsw back to bytes' values in 16-bit lanes.
SSSE3_INLINE __m128i MixedWords(__m128i sums)
{
    return _mm_srli_epi16(_mm_add_epi16(sums, _mm_set1_epi16((short)32896)), 8);
}

AVX2_INLINE __m256i MixedWords256(__m256i sums)
{
    return _mm256_srli_epi16(_mm256_add_epi16(sums, _mm256_set1_epi16((short)32896)), 8);
}

SSSE3_INLINE __m128i MixPair(const SharpScale *scale, const uint32_t *row, int pair)
{
    __m128i weights = _mm_loadu_si128((const __m128i *)(scale->pairWeights + 16 * pair));
    return MixedWords(_mm_maddubs_epi16(weights, PairBytes(scale, row, pair)));
}

SSSE3 static void WidenRowSsse3(const SharpScale *scale, const uint32_t *row, uint32_t *out)
{
    int pairs = scale->vectorPairs & ~1;
    for (int pair = 0; pair < pairs; pair += 2) {
        __m128i four = _mm_packus_epi16(MixPair(scale, row, pair), MixPair(scale, row, pair + 1));
        _mm_storeu_si128((__m128i *)(out + 2 * pair), four);
    }
    WidenColumns(scale, row, out, 2 * pairs, scale->width);
}

// Two neighbouring pairs in the two halves of one register.
AVX2_INLINE __m256i MixTwoPairs(const SharpScale *scale, const uint32_t *row, int pair)
{
    __m128i first = _mm_loadu_si128((const __m128i *)(row + scale->pairSource[pair]));
    __m128i second = _mm_loadu_si128((const __m128i *)(row + scale->pairSource[pair + 1]));
    __m256i source = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
    __m256i shuffle = _mm256_loadu_si256((const __m256i *)(scale->pairShuffle + 16 * pair));
    __m256i bytes = _mm256_xor_si256(_mm256_shuffle_epi8(source, shuffle), _mm256_set1_epi8((char)0x80));
    __m256i weights = _mm256_loadu_si256((const __m256i *)(scale->pairWeights + 16 * pair));
    return MixedWords256(_mm256_maddubs_epi16(weights, bytes));
}

AVX2 static void WidenRowAvx2(const SharpScale *scale, const uint32_t *row, uint32_t *out)
{
    int pairs = scale->vectorPairs & ~3;
    for (int pair = 0; pair < pairs; pair += 4) {
        // The pack interleaves the halves: pairs 0, 2, 1, 3, put back in order by 64-bit quarters.
        __m256i packed = _mm256_packus_epi16(MixTwoPairs(scale, row, pair), MixTwoPairs(scale, row, pair + 2));
        _mm256_storeu_si256((__m256i *)(out + 2 * pair), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    WidenColumns(scale, row, out, 2 * pairs, scale->width);
}

// The weights of a row's blend for pmaddubsw: 256 - weight for a's bytes, weight for b's.
static short BlendWeights(int weight)
{
    return (short)(weight << 8 | (256 - weight));
}

SSSE3 static void BlendRowsSsse3(uint32_t *out, const uint32_t *a, const uint32_t *b, int weight, int count)
{
    __m128i weights = _mm_set1_epi16(BlendWeights(weight));
    __m128i flip = _mm_set1_epi8((char)0x80);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i above = _mm_xor_si128(_mm_loadu_si128((const __m128i *)(a + i)), flip);
        __m128i below = _mm_xor_si128(_mm_loadu_si128((const __m128i *)(b + i)), flip);
        __m128i low = MixedWords(_mm_maddubs_epi16(weights, _mm_unpacklo_epi8(above, below)));
        __m128i high = MixedWords(_mm_maddubs_epi16(weights, _mm_unpackhi_epi8(above, below)));
        _mm_storeu_si128((__m128i *)(out + i), _mm_packus_epi16(low, high));
    }
    for (; i < count; i++)
        out[i] = MixPixel(a[i], b[i], weight);
}

// Unpacking and packing both work within each 128-bit half, so the bytes come back in order.
AVX2 static void BlendRowsAvx2(uint32_t *out, const uint32_t *a, const uint32_t *b, int weight, int count)
{
    __m256i weights = _mm256_set1_epi16(BlendWeights(weight));
    __m256i flip = _mm256_set1_epi8((char)0x80);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i above = _mm256_xor_si256(_mm256_loadu_si256((const __m256i *)(a + i)), flip);
        __m256i below = _mm256_xor_si256(_mm256_loadu_si256((const __m256i *)(b + i)), flip);
        __m256i low = MixedWords256(_mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(above, below)));
        __m256i high = MixedWords256(_mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(above, below)));
        _mm256_storeu_si256((__m256i *)(out + i), _mm256_packus_epi16(low, high));
    }
    for (; i < count; i++)
        out[i] = MixPixel(a[i], b[i], weight);
}

static const SharpRowPath PATHS[] = {
    {"avx2", INSTRUCTIONS_AVX2, WidenRowAvx2, BlendRowsAvx2},
    {"ssse3", INSTRUCTIONS_SSSE3, WidenRowSsse3, BlendRowsSsse3},
    PORTABLE_SHARP_ROWS,
};

const SharpRowPath *SharpRowPaths(int *count)
{
    *count = (int)(sizeof PATHS / sizeof PATHS[0]);
    return PATHS;
}

const SharpRowPath &FastestSharpRowPath(void)
{
    static const SharpRowPath &fastest = FastestRunnablePath(PATHS, (int)(sizeof PATHS / sizeof PATHS[0]));
    return fastest;
}

/*
 * Fills the operands of the benchmark kernels and runs their timed loops as inline x86-64
 * assembly. Preparation and loop meet in one KernelFrame that the caller owns: the first stores
 * start values and operands, the second reads them back and leaves its results there. The repeat
 * bound n has to be in the frame before preparation, because one start value is taken from it.
 * Loops reset their counters but carry on from whatever the accumulators and tables hold, so a
 * frame needs preparing again before each call that should start from the same values.
 */
#include "core/benchmark/KernelLoops.h"

#include <cstring>

// Each timed loop is one assembly block. Counters, accumulators, operands and results are memory
// operands of the frame, loaded and stored on every pass the way unoptimised code does it, so the
// figures do not change with the compiler or its options. The loops are never inlined, so each
// stays one piece of code that a disassembler shows as it is written here.

// Touching an MMX register makes the whole x87 stack invalid: blocks that use MMX say so.
#define STOVIX_X87_CLOBBERS "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)"

// Joins four copies of a body into one string, so that a single counter step serves four
// operations. The text must be a string literal that ends its own last instruction, or the copies
// would run together.
#define STOVIX_FOUR_TIMES(text) text text text text

// The top of a timed loop, at the start of a 64-byte line. On one processor a loop that straddled
// two lines lost up to half its speed for minutes at a time, where the same loop within one line
// lost much less; and where a loop falls otherwise depends on the code before it. The padding lies
// behind the jump into the loop and is never executed.
#define STOVIX_LOOP_TOP(label) ".p2align 6\n" label ":\n\t"

// counter = first; while counter < n (compared with `jump`): body; counter = counter + 1.
#define STOVIX_COUNTED_LOOP(first, jump, body) \
    "movl $" first                             \
    ", %[counter]\n\t"                         \
    "jmp 2f\n" STOVIX_LOOP_TOP("1") body       \
        "movl %[counter], %%eax\n\t"           \
        "addl $1, %%eax\n\t"                   \
        "movl %%eax, %[counter]\n"             \
        "2:\n\t"                               \
        "movl %[counter], %%eax\n\t"           \
        "cmpl %[n], %%eax\n\t" jump " 1b\n\t"

// i = 1.0; while n > i: body; i = i + 1.0.
#define STOVIX_FP_LOOP(body)             \
    "movsd %[one], %%xmm0\n\t"           \
    "movsd %%xmm0, %[i]\n\t"             \
    "jmp 2f\n" STOVIX_LOOP_TOP("1") body \
        "movsd %[i], %%xmm0\n\t"         \
        "addsd %[one], %%xmm0\n\t"       \
        "movsd %%xmm0, %[i]\n"           \
        "2:\n\t"                         \
        "cvtsi2sdl %[n], %%xmm1\n\t"     \
        "ucomisd %[i], %%xmm1\n\t"       \
        "ja 1b\n\t"

// for sweep = 0 while sweep < n: for column = 0 to 4: for row = 0 to 1023: body, with the
// element's offset r * 5 + c in rax.
#define STOVIX_MEMORY_SWEEPS(body) \
    "movw $0, %[sweep]\n\t"                      \
    "jmp 6f\n"                                   \
    "1:\n\t"                                     \
    "movw $0, %[column]\n\t"                     \
    "jmp 5f\n"                                   \
    "2:\n\t"                                     \
    "movw $0, %[row]\n\t"                        \
    "jmp 4f\n"                                   \
    STOVIX_LOOP_TOP("3")                         \
    "movswl %[row], %%eax\n\t"                   \
    "leal (%%eax,%%eax,4), %%eax\n\t"            \
    "movswl %[column], %%ecx\n\t"                \
    "addl %%ecx, %%eax\n\t"                      \
    "cltq\n\t" body                              \
    "movzwl %[row], %%eax\n\t"                   \
    "addl $1, %%eax\n\t"                         \
    "movw %%ax, %[row]\n"                        \
    "4:\n\t"                                     \
    "cmpw $1024, %[row]\n\t"                     \
    "jl 3b\n\t"                                  \
    "movzwl %[column], %%eax\n\t"                \
    "addl $1, %%eax\n\t"                         \
    "movw %%ax, %[column]\n"                     \
    "5:\n\t"                                     \
    "cmpw $5, %[column]\n\t"                     \
    "jl 2b\n\t"                                  \
    "movzwl %[sweep], %%eax\n\t"                 \
    "addl $1, %%eax\n\t"                         \
    "movw %%ax, %[sweep]\n"                      \
    "6:\n\t"                                     \
    "movswl %[sweep], %%eax\n\t"                 \
    "cmpl %[n], %%eax\n\t"                       \
    "jl 1b\n\t"

// These lists hold outputs and inputs with the colon between them, so a loop adds just its
// clobbers. "+m" marks fields the assembly both reads and writes; n is input only.
#define STOVIX_INT_OPERANDS [acc] "+m"(f.acc), [counter] "+m"(f.counter) : [n] "m"(f.n)
#define STOVIX_FP_OPERANDS [x] "+m"(f.fx), [i] "+m"(f.fi) : [n] "m"(f.n), [k] "m"(f.fk), [one] "m"(f.fone)
// B is listed as read and written because the 3DNow! division stores its reciprocal there; the
// other loops with this list leave it alone.
#define STOVIX_MMX_OPERANDS [r] "+m"(f.mmR), [b] "+m"(f.mmB), [counter] "+m"(f.counter) : [a] "m"(f.mmA), [n] "m"(f.n)
// Each array is passed whole as a 16-byte operand, so the compiler knows all four lanes are used.
// movaps faults on an unaligned address, hence the frame's 16-byte alignment.
#define STOVIX_SSE_OPERANDS [r] "+m"(f.psR), [counter] "+m"(f.counter) : [a] "m"(f.psA), [b] "m"(f.psB), [n] "m"(f.n)
// The tables go in as bare addresses in registers, which tells the compiler nothing about the
// bytes behind them. Loops with this list must therefore name "memory" as a clobber. The sweep
// counter is a signed 16-bit value compared with the 32-bit n, so n must not exceed 32767.
#define STOVIX_MEMORY_OPERANDS                                         \
    [sweep] "+m"(f.sweep), [column] "+m"(f.column), [row] "+m"(f.row), \
        [byte] "+m"(f.readByte) : [n] "m"(f.n), [x] "r"(f.x), [y] "r"(f.y)

namespace stovix {
namespace {

// Marks the x87 registers as empty. MMX shares them, and x87 code, such as long double arithmetic
// on x86-64 Linux, would find a full stack after MMX instructions without it.
void ClearMmxState()
{
    asm volatile("emms" : : : "memory", STOVIX_X87_CLOBBERS);
}

// A 64-bit value whose low 32 bits are `value` and whose high 32 bits are zero.
std::uint64_t LowDword(int value)
{
    // Going through the unsigned 32-bit type makes the widening fill with zeros: -1 becomes
    // 0x00000000FFFFFFFF, where a direct conversion would set the high half too.
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// Preparation ------------------------------------------------------------------------------------

void PrepareIntAdd(KernelFrame& f, RandomSource)
{
    f.acc = 0;
}
void PrepareIntSub(KernelFrame& f, RandomSource)
{
    // Reads n, so the bound must already be in the frame here.
    f.acc = f.n;
}
void PrepareIntMul(KernelFrame& f, RandomSource)
{
    f.acc = 1;
}
void PrepareIntDiv(KernelFrame& f, RandomSource)
{
    // Large enough to give nonzero quotients for the first ten divisors; see LoopIntDiv.
    f.acc = 20'000'000;
}

void PrepareFpAdd(KernelFrame& f, RandomSource)
{
    // The start value is rounded to single precision before it is widened, while the constant
    // keeps its double digits. Dropping the f suffix would change the sums.
    f.fx = static_cast<double>(1.12345678f);
    f.fk = 1.1234567891234568;
}

void PrepareFpSub(KernelFrame& f, RandomSource)
{
    f.fx = 20'000'000.0;
    f.fk = 1.1234567891234568;
}

void PrepareFpMul(KernelFrame& f, RandomSource)
{
    f.fx = static_cast<double>(1.1234578f);
}

void PrepareFpDiv(KernelFrame& f, RandomSource)
{
    f.fx = 20'000'000.0;
    f.fk = static_cast<double>(0.123456789f);
}

// Narrows eight signed 16-bit words to bytes with saturation: the words of `first` fill the low
// four bytes, those of `second` the high four. With 300 and 50 in the low words, 300 is clamped to
// 127 and the result is 0x000000320000007F. A first value of 9,830,100 is the words 0xFED4 (-300)
// and 0x0095 (149), which become 0x80 and 0x7F.
std::uint64_t PackSignedWordsToBytes(std::uint64_t first, std::uint64_t second)
{
    std::uint64_t packed = 0;
    asm volatile(
        "movq %[first], %%mm0\n\t"
        "packsswb %[second], %%mm0\n\t"
        "movq %%mm0, %[packed]\n\t"
        "emms"
        : [packed] "=m"(packed)
        : [first] "m"(first), [second] "m"(second)
        : "mm0", STOVIX_X87_CLOBBERS);
    return packed;
}

void PrepareMmx(KernelFrame& f, RandomSource random)
{
    ClearMmxState();
    // One draw per statement fixes the order in which the random numbers are used; inside a single
    // call's arguments the order would be up to the compiler.
    const int a1 = random() * 300;
    const int a2 = random() * 200;
    f.mmA = PackSignedWordsToBytes(LowDword(a1), LowDword(a2));
    const int b1 = random() * 300;
    const int b2 = random() * 200;
    f.mmB = PackSignedWordsToBytes(LowDword(b1), LowDword(b2));
}

void PrepareSse(KernelFrame& f, RandomSource random)
{
    ClearMmxState();
    const float a = static_cast<float>(random() * 211.123456789);
    const float b = static_cast<float>(random() * 313.123456789);
    // All four lanes get the same pair, so the four results of an SSE operation are equal.
    for (int lane = 0; lane < 4; ++lane) {
        f.psA[lane] = a;
        f.psB[lane] = b;
    }
}

void Prepare3DNow(KernelFrame& f, RandomSource random)
{
    ClearMmxState();
    // The integers are stored as bit patterns, with no conversion to float. The 3DNow! loops read
    // the low lane as the single-precision number with those bits, and the high lane as 0.0.
    f.mmA = LowDword(random() * 3);
    f.mmB = LowDword(random() * 2);
}

void PrepareMemRead(KernelFrame& f, RandomSource)
{
    std::memset(f.x, 0xFF, sizeof f.x);
}
// Nothing to set up: the write loop stores a constant and never reads the table.
void PrepareMemWrite(KernelFrame&, RandomSource) {}

void PrepareMemCopy(KernelFrame& f, RandomSource)
{
    // Source and destination start out different, so a finished copy shows as 0xFF throughout x.
    std::memset(f.x, 0, sizeof f.x);
    std::memset(f.y, 0xFF, sizeof f.y);
}

void PrepareMemMove(KernelFrame& f, RandomSource)
{
    std::memset(f.x, 0xFF, sizeof f.x);
    std::memset(f.y, 0xFF, sizeof f.y);
}

// Integer ----------------------------------------------------------------------------------------

[[gnu::noinline]] void LoopIntAdd(KernelFrame& f)
{
    // Sums 0 to n - 1, so n = 5 leaves 10; larger sums wrap at 32 bits. "jb" compares unsigned, so
    // n must not be negative: -1 would count as 4,294,967,295. "volatile" keeps the block even
    // where its results go unread.
    asm volatile(STOVIX_COUNTED_LOOP("0", "jb",
                                     "movl %[acc], %%eax\n\t"
                                     "addl %[counter], %%eax\n\t"
                                     "movl %%eax, %[acc]\n\t")
                 : STOVIX_INT_OPERANDS
                 : "eax", "cc");
}

[[gnu::noinline]] void LoopIntSub(KernelFrame& f)
{
    // Counts down from n to 1, so it has its own loop instead of the shared macro. With n = 4 the
    // accumulator goes 4, 0, -3, -5, -6. An n of 0 or less skips the body.
    asm volatile(
        "movl %[n], %%eax\n\t"
        "movl %%eax, %[counter]\n\t"
        "jmp 2f\n"
        STOVIX_LOOP_TOP("1")
        "movl %[acc], %%eax\n\t"
        "subl %[counter], %%eax\n\t"
        "movl %%eax, %[acc]\n\t"
        "movl %[counter], %%eax\n\t"
        "subl $1, %%eax\n\t"
        "movl %%eax, %[counter]\n"
        "2:\n\t"
        "cmpl $1, %[counter]\n\t"
        "jge 1b\n\t"
        : STOVIX_INT_OPERANDS
        : "eax", "cc");
}

[[gnu::noinline]] void LoopIntMul(KernelFrame& f)
{
    // The counter's first value is 0, so the product is 0 from the first pass on; the load,
    // multiply and store still run on every pass.
    asm volatile(STOVIX_COUNTED_LOOP("0", "jl",
                                     "movl %[acc], %%eax\n\t"
                                     "imull %[counter], %%eax\n\t"
                                     "movl %%eax, %[acc]\n\t")
                 : STOVIX_INT_OPERANDS
                 : "eax", "cc");
}

[[gnu::noinline]] void LoopIntDiv(KernelFrame& f)
{
    // Starts at 1 because idivl traps on a zero divisor. cltd extends the sign of eax into edx,
    // the high half of the dividend, and the remainder lands there, so edx is a clobber. From
    // 20,000,000 the quotients run 20,000,000, 10,000,000, 3,333,333 and so on, reaching 0 at
    // divisor 11.
    asm volatile(STOVIX_COUNTED_LOOP("1", "jl",
                                     "movl %[acc], %%eax\n\t"
                                     "cltd\n\t"
                                     "idivl %[counter]\n\t"
                                     "movl %%eax, %[acc]\n\t")
                 : STOVIX_INT_OPERANDS
                 : "eax", "edx", "cc");
}

// Floating point ---------------------------------------------------------------------------------

[[gnu::noinline]] void LoopFpAdd(KernelFrame& f)
{
    // Runs n - 1 passes, since i starts at 1.0 and must stay below n. With n = 4 it adds 1 + 2 + 3
    // and three times k, giving about 10.49. Each pass waits for the x of the one before.
    asm volatile(STOVIX_FP_LOOP("movsd %[i], %%xmm0\n\t"
                                "addsd %[k], %%xmm0\n\t"
                                "addsd %[x], %%xmm0\n\t"
                                "movsd %%xmm0, %[x]\n\t")
                 : STOVIX_FP_OPERANDS
                 : "xmm0", "xmm1", "cc");
}

[[gnu::noinline]] void LoopFpSub(KernelFrame& f)
{
    // Two separate subtractions, both on the chain through x; folding i + k into one would change
    // the work measured and the rounding.
    asm volatile(STOVIX_FP_LOOP("movsd %[x], %%xmm0\n\t"
                                "subsd %[i], %%xmm0\n\t"
                                "subsd %[k], %%xmm0\n\t"
                                "movsd %%xmm0, %[x]\n\t")
                 : STOVIX_FP_OPERANDS
                 : "xmm0", "xmm1", "cc");
}

[[gnu::noinline]] void LoopFpMul(KernelFrame& f)
{
    // x grows like a factorial: it is still finite after i = 170 and becomes infinity at i = 171,
    // where it stays for larger n.
    asm volatile(STOVIX_FP_LOOP("movsd %[x], %%xmm0\n\t"
                                "mulsd %[i], %%xmm0\n\t"
                                "movsd %%xmm0, %[x]\n\t")
                 : STOVIX_FP_OPERANDS
                 : "xmm0", "xmm1", "cc");
}

[[gnu::noinline]] void LoopFpDiv(KernelFrame& f)
{
    // Dividing by about 0.123 makes x roughly eight times larger on each pass, so it reaches
    // infinity after a few hundred. The loop uses i only to count.
    asm volatile(STOVIX_FP_LOOP("movsd %[x], %%xmm0\n\t"
                                "divsd %[k], %%xmm0\n\t"
                                "movsd %%xmm0, %[x]\n\t")
                 : STOVIX_FP_OPERANDS
                 : "xmm0", "xmm1", "cc");
}

// MMX --------------------------------------------------------------------------------------------

[[gnu::noinline]] void LoopMmxAdd(KernelFrame& f)
{
    // Adds two 32-bit lanes, each wrapping on its own. Every copy loads A afresh, so no addition
    // depends on an earlier result. Counting from 1 gives n - 1 passes: n = 101 means 400
    // additions. The closing emms runs once, after the loop.
    asm volatile(STOVIX_COUNTED_LOOP("1", "jl",
                                     STOVIX_FOUR_TIMES("movq %[a], %%mm0\n\t"
                                                       "paddd %[b], %%mm0\n\t"
                                                       "movq %%mm0, %[r]\n\t")) "emms"
                 : STOVIX_MMX_OPERANDS
                 : "eax", "mm0", "cc", STOVIX_X87_CLOBBERS);
}

[[gnu::noinline]] void LoopMmxSub(KernelFrame& f)
{
    // B is loaded first, so the result is B - A, the reverse of the SSE and 3DNow! subtractions.
    asm volatile(STOVIX_COUNTED_LOOP("1", "jl",
                                     STOVIX_FOUR_TIMES("movq %[b], %%mm0\n\t"
                                                       "psubd %[a], %%mm0\n\t"
                                                       "movq %%mm0, %[r]\n\t")) "emms"
                 : STOVIX_MMX_OPERANDS
                 : "eax", "mm0", "cc", STOVIX_X87_CLOBBERS);
}

[[gnu::noinline]] void LoopMmxMul(KernelFrame& f)
{
    // pmaddwd multiplies four pairs of signed 16-bit words and adds neighbouring products into two
    // 32-bit lanes. If the low dwords of A and B are both 127, the low lane is 127 * 127 + 0 * 0 =
    // 16129.
    asm volatile(STOVIX_COUNTED_LOOP("1", "jl",
                                     STOVIX_FOUR_TIMES("movq %[a], %%mm0\n\t"
                                                       "pmaddwd %[b], %%mm0\n\t"
                                                       "movq %%mm0, %[r]\n\t")) "emms"
                 : STOVIX_MMX_OPERANDS
                 : "eax", "mm0", "cc", STOVIX_X87_CLOBBERS);
}

// SSE --------------------------------------------------------------------------------------------

[[gnu::noinline]] void LoopSseAdd(KernelFrame& f)
{
    // Counts from 0, unlike the MMX loops, so n = 100 gives 100 passes and 400 four-lane
    // additions. The loop uses no MMX register; the x87 clobbers are there for the closing emms.
    asm volatile(STOVIX_COUNTED_LOOP("0", "jl",
                                     STOVIX_FOUR_TIMES("movaps %[a], %%xmm0\n\t"
                                                       "addps %[b], %%xmm0\n\t"
                                                       "movaps %%xmm0, %[r]\n\t")) "emms"
                 : STOVIX_SSE_OPERANDS
                 : "eax", "xmm0", "cc", STOVIX_X87_CLOBBERS);
}

[[gnu::noinline]] void LoopSseSub(KernelFrame& f)
{
    asm volatile(STOVIX_COUNTED_LOOP("0", "jl",
                                     STOVIX_FOUR_TIMES("movaps %[a], %%xmm0\n\t"
                                                       "subps %[b], %%xmm0\n\t"
                                                       "movaps %%xmm0, %[r]\n\t")) "emms"
                 : STOVIX_SSE_OPERANDS
                 : "eax", "xmm0", "cc", STOVIX_X87_CLOBBERS);
}

[[gnu::noinline]] void LoopSseMul(KernelFrame& f)
{
    asm volatile(STOVIX_COUNTED_LOOP("0", "jl",
                                     STOVIX_FOUR_TIMES("movaps %[a], %%xmm0\n\t"
                                                       "mulps %[b], %%xmm0\n\t"
                                                       "movaps %%xmm0, %[r]\n\t")) "emms"
                 : STOVIX_SSE_OPERANDS
                 : "eax", "xmm0", "cc", STOVIX_X87_CLOBBERS);
}

[[gnu::noinline]] void LoopSseDiv(KernelFrame& f)
{
    // A zero in B gives infinity, or NaN if A is zero too, rather than a trap, as long as the
    // floating-point exceptions keep their default masking.
    asm volatile(STOVIX_COUNTED_LOOP("0", "jl",
                                     STOVIX_FOUR_TIMES("movaps %[a], %%xmm0\n\t"
                                                       "divps %[b], %%xmm0\n\t"
                                                       "movaps %%xmm0, %[r]\n\t")) "emms"
                 : STOVIX_SSE_OPERANDS
                 : "eax", "xmm0", "cc", STOVIX_X87_CLOBBERS);
}

// 3DNow! -----------------------------------------------------------------------------------------

[[gnu::noinline]] void Loop3DNowAdd(KernelFrame& f)
{
    // The body stands once per pass here, not four times as in the MMX and SSE loops, so n = 101
    // means 100 additions.
    asm volatile(STOVIX_COUNTED_LOOP("1", "jl",
                                     "movq %[a], %%mm0\n\t"
                                     "pfadd %[b], %%mm0\n\t"
                                     "movq %%mm0, %[r]\n\t") "emms"
                 : STOVIX_MMX_OPERANDS
                 : "eax", "mm0", "cc", STOVIX_X87_CLOBBERS);
}

[[gnu::noinline]] void Loop3DNowSub(KernelFrame& f)
{
    asm volatile(STOVIX_COUNTED_LOOP("1", "jl",
                                     "movq %[a], %%mm0\n\t"
                                     "pfsub %[b], %%mm0\n\t"
                                     "movq %%mm0, %[r]\n\t") "emms"
                 : STOVIX_MMX_OPERANDS
                 : "eax", "mm0", "cc", STOVIX_X87_CLOBBERS);
}

[[gnu::noinline]] void Loop3DNowMul(KernelFrame& f)
{
    asm volatile(STOVIX_COUNTED_LOOP("1", "jl",
                                     "movq %[a], %%mm0\n\t"
                                     "pfmul %[b], %%mm0\n\t"
                                     "movq %%mm0, %[r]\n\t") "emms"
                 : STOVIX_MMX_OPERANDS
                 : "eax", "mm0", "cc", STOVIX_X87_CLOBBERS);
}

[[gnu::noinline]] void Loop3DNowDiv(KernelFrame& f)
{
    // pfrcp estimates the reciprocal of B's low lane and puts it in both lanes of mm2; pfrcpit1
    // and pfrcpit2 refine it, and they work only in this order and with that estimate. The
    // quotient is then A times the reciprocal. Because the reciprocal replaces B, the next pass
    // inverts it again, and each pass has to wait for the one before.
    asm volatile(STOVIX_COUNTED_LOOP("1", "jl",
                                     "movq %[b], %%mm1\n\t"
                                     "pfrcp %%mm1, %%mm2\n\t"
                                     "pfrcpit1 %%mm2, %%mm1\n\t"
                                     "pfrcpit2 %%mm2, %%mm1\n\t"
                                     "movq %%mm1, %[b]\n\t"
                                     "movq %[a], %%mm0\n\t"
                                     "pfmul %[b], %%mm0\n\t"
                                     "movq %%mm0, %[r]\n\t") "emms"
                 : STOVIX_MMX_OPERANDS
                 : "eax", "mm0", "mm1", "mm2", "cc", STOVIX_X87_CLOBBERS);
}

// Memory -----------------------------------------------------------------------------------------

[[gnu::noinline]] void LoopMemRead(KernelFrame& f)
{
    // The row is the inner loop, so successive reads lie 5 bytes apart: row 2, column 3 is byte
    // 13, and the last cell is 1023 * 5 + 4 = 5119. A sweep reads each of the 5120 cells once and
    // stores it in the frame.
    asm volatile(STOVIX_MEMORY_SWEEPS("movzbl (%[x],%%rax), %%edx\n\t"
                                      "movb %%dl, %[byte]\n\t")
                 : STOVIX_MEMORY_OPERANDS
                 : "rax", "rcx", "rdx", "cc", "memory");
}

[[gnu::noinline]] void LoopMemWrite(KernelFrame& f)
{
    asm volatile(STOVIX_MEMORY_SWEEPS("movb $0xFF, (%[x],%%rax)\n\t")
                 : STOVIX_MEMORY_OPERANDS
                 : "rax", "rcx", "rdx", "cc", "memory");
}

[[gnu::noinline]] void LoopMemCopy(KernelFrame& f)
{
    asm volatile(STOVIX_MEMORY_SWEEPS("movzbl (%[y],%%rax), %%edx\n\t"
                                      "movb %%dl, (%[x],%%rax)\n\t")
                 : STOVIX_MEMORY_OPERANDS
                 : "rax", "rcx", "rdx", "cc", "memory");
}

[[gnu::noinline]] void LoopMemMove(KernelFrame& f)
{
    // Clears each source cell after copying it. The first sweep moves 0xFF into x, and any further
    // sweep moves the zeros left in y, so x ends as 0xFF only when n is 1.
    asm volatile(STOVIX_MEMORY_SWEEPS("movzbl (%[y],%%rax), %%edx\n\t"
                                      "movb %%dl, (%[x],%%rax)\n\t"
                                      "movb $0, (%[y],%%rax)\n\t")
                 : STOVIX_MEMORY_OPERANDS
                 : "rax", "rcx", "rdx", "cc", "memory");
}

}  // namespace stovix

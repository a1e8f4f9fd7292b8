// Box2D's sines and cosines are ours: libbox2d.so takes nothing from libm that could differ
// between C libraries except the functions the program answers itself, and a body's
// rotation is the one eng::det::sincos gives, also at angles where the C library's answer
// is another float.
#include <box2d/box2d.h>
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/det_math.h"
#include "engine/core/float_bits.h"

namespace {

// The file the running program loaded libbox2d from.
std::string loadedBox2d() {
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("libbox2d") == std::string::npos) return 0;
            *static_cast<std::string*>(out) = name;
            return 1;
        },
        &path);
    return path;
}

// Names of the functions an ELF shared object leaves undefined (to be found elsewhere).
std::vector<std::string> undefinedFunctions(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string elf{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> out;
    if (elf.size() < sizeof(Elf64_Ehdr) || elf.compare(0, 4, ELFMAG) != 0 ||
        elf[EI_CLASS] != ELFCLASS64)
        return out;
    Elf64_Ehdr eh;
    std::memcpy(&eh, elf.data(), sizeof eh);
    auto section = [&](size_t i) {
        Elf64_Shdr sh{};
        const size_t at = eh.e_shoff + i * eh.e_shentsize;
        if (at + sizeof sh <= elf.size()) std::memcpy(&sh, elf.data() + at, sizeof sh);
        return sh;
    };
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM || sh.sh_entsize != sizeof(Elf64_Sym)) continue;
        const Elf64_Shdr strings = section(sh.sh_link);
        for (size_t k = 0; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            if (sh.sh_offset + (k + 1) * sizeof sym > elf.size()) break;
            std::memcpy(&sym, elf.data() + sh.sh_offset + k * sizeof sym, sizeof sym);
            if (sym.st_shndx != SHN_UNDEF || ELF64_ST_TYPE(sym.st_info) != STT_FUNC) continue;
            if (strings.sh_offset + sym.st_name < elf.size())
                out.emplace_back(elf.c_str() + strings.sh_offset + sym.st_name);
        }
    }
    return out;
}

// The C library's own libm, looked up past the program's definitions.
void* libm() {
    static void* handle = dlopen("libm.so.6", RTLD_NOW);
    return handle;
}

// True when the function of that name lives in libm itself (not libc, which libm's lookup
// scope also covers).
bool fromLibm(const std::string& name) {
    void* f = dlsym(libm(), name.c_str());
    Dl_info info{};
    return f && dladdr(f, &info) && info.dli_fname &&
           std::string(info.dli_fname).find("libm.so") != std::string::npos;
}

bool sameBits(float a, float b) { return eng::bitsOf(a) == eng::bitsOf(b); }

TEST(Box2dLibm, Box2dTakesFromLibmOnlyWhatTheProgramAnswersOrWhatIsExact) {
    const std::string lib = loadedBox2d();
    ASSERT_FALSE(lib.empty()) << "the program did not load libbox2d";
    ASSERT_NE(libm(), nullptr) << dlerror();
    const std::vector<std::string> imports = undefinedFunctions(lib);
    ASSERT_FALSE(imports.empty()) << lib << ": no dynamic symbols read";
    // sqrtf is correctly rounded everywhere; the rest the program defines itself.
    const std::set<std::string> answered = {"sinf", "cosf", "sincosf", "atan2f", "expf"};
    std::set<std::string> fromMath;
    for (const std::string& name : imports)
        if (fromLibm(name)) fromMath.insert(name);
    EXPECT_TRUE(fromMath.count("sincosf")) << lib << " no longer calls sincosf: look again";
    // The program's own definitions come first in the lookup the dynamic linker does.
    for (const std::string& name : answered)
        EXPECT_NE(dlsym(RTLD_DEFAULT, name.c_str()), dlsym(libm(), name.c_str()))
            << name << " is libm's, not the program's";
    for (const std::string& name : fromMath)
        EXPECT_TRUE(answered.count(name) || name == "sqrtf")
            << lib << " calls libm's " << name << ", which the program does not answer";
}

TEST(Box2dLibm, BodiesTurnByOurSinesAndCosines) {
    using SinCos = void (*)(float, float*, float*);
    const auto libmSinCos = reinterpret_cast<SinCos>(dlsym(libm(), "sincosf"));
    ASSERT_NE(libmSinCos, nullptr);
    // Angles at which the C library's float sine or cosine is another float than ours: there
    // a body turned by libm would show.
    std::vector<float> angles;
    for (int i = 1; i < 200000 && angles.size() < 64; ++i) {
        const float a = float(i) * 0.0007f - 70.0f;
        float s, c, ls, lc;
        eng::det::sincos(a, s, c);
        libmSinCos(a, &ls, &lc);
        if (!sameBits(s, ls) || !sameBits(c, lc)) angles.push_back(a);
    }
    ASSERT_GE(angles.size(), 16u) << "the C library agrees with us everywhere tried";

    b2World world(b2Vec2(0, -9.81f));
    for (float a : angles) {
        float s, c;
        eng::det::sincos(a, s, c);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.angle = a;
        b2Body* made = world.CreateBody(&def);
        EXPECT_TRUE(sameBits(made->GetTransform().q.s, s) && sameBits(made->GetTransform().q.c, c))
            << "made at " << a;
        b2Body* moved = world.CreateBody(&def);
        moved->SetTransform(b2Vec2(1, 2), a * 0.5f);
        eng::det::sincos(a * 0.5f, s, c);
        EXPECT_TRUE(sameBits(moved->GetTransform().q.s, s) && sameBits(moved->GetTransform().q.c, c))
            << "moved to " << a * 0.5f;
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.25f);
        moved->CreateFixture(&box, 1.0f);
        moved->SetAngularVelocity(a);
    }
    // After steps of the solver, each turning body's rotation is our sincos of its angle.
    for (int i = 0; i < 10; ++i) world.Step(0.02f, 8, 3);
    int turning = 0;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetAngularVelocity() == 0) continue;
        ++turning;
        float s, c;
        eng::det::sincos(b->GetAngle(), s, c);
        EXPECT_TRUE(sameBits(b->GetTransform().q.s, s) && sameBits(b->GetTransform().q.c, c))
            << "at " << b->GetAngle();
    }
    EXPECT_EQ(turning, int(angles.size()));
}

}  // namespace

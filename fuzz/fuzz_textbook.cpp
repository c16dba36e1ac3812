// libFuzzer target for the textbook tree: the input bytes are a sequence of
// operations on one tree, checked after every operation against a
// std::multiset and the red-black rules, and, while an observer watches,
// after every step it is told. The observer may be set to throw, which
// leaves the colours half repaired; from then on the rules are required
// again only once the tree keeps them. Any breach aborts.
//
// Encoding, one operation after another until the bytes run out:
//   op byte: bits 0-1 pick the operation (0 insert, 1 remove, 2 remove the
//            root's key, 3 watch), bits 2-3 how an insert or remove key is
//            read: 0 one byte, narrowed to -8..7 so equal keys are common;
//            1 one signed byte; 2 four bytes, little-endian; 3 one byte
//            choosing INT_MIN, INT_MAX, -1 or 0.
//   watch: one byte n. The observer checks every step from now on; if
//          n % 16 is not 0, it throws at step n % 16 of the next operation.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Textbook.h"
#include "tree_check.h"

namespace {

// The tree is kept small enough for the checks after every step to stay fast.
constexpr std::size_t MAX_NODES = 1024;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool empty() const { return pos == size; }
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }

    int key(unsigned form)
    {
        switch (form) {
        case 0:
            return static_cast<std::int8_t>(byte()) >> 4;
        case 1:
            return static_cast<std::int8_t>(byte());
        case 2: {
            std::uint32_t bits = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                bits |= static_cast<std::uint32_t>(byte()) << shift;
            }
            return static_cast<std::int32_t>(bits);
        }
        default: {
            const int extremes[] = {INT_MIN, INT_MAX, -1, 0};
            return extremes[byte() % 4];
        }
        }
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

void require(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "breach: %s\n", what.c_str());
        std::abort();
    }
}

struct Stop {};

// One tree, the model beside it, and what the observer is to do.
class Run {
public:
    void insert(int key)
    {
        if (model.size() >= MAX_NODES) {
            threw = false;
            return;
        }
        model.insert(key);
        attempt([&] { insert_key(tree, key); });
    }

    void remove(int key)
    {
        const auto found = model.find(key);
        const bool present = found != model.end();
        if (present) {
            model.erase(found);
        }
        const std::string before = present ? "" : picture(tree);
        std::ostringstream out;
        Removal done;
        attempt([&] { done = tree.del(tree.get_root(), key, out); });
        require(out.str() == (present ? "" : ABSENT_KEY_LINE),
                "absent-key line wrong for " + std::to_string(key));
        if (!threw) {
            require(done.removed == present && done.changed == present,
                    "removal misreports what it did");
        }
        require(present || picture(tree) == before, "removing an absent key changed the tree");
    }

    void remove_root()
    {
        if (tree.get_root() != nullptr) {
            remove(tree.get_root()->get_key());
        }
    }

    // Watches from now on, throwing at step `throw_at` of the next
    // operation unless it is 0.
    void watch(std::size_t throw_at)
    {
        countdown = throw_at;
        tree.set_observer([this](const Step&) {
            require(link_fault(tree).empty(), "links inconsistent at a step: " + link_fault(tree));
            if (countdown > 0 && --countdown == 0) {
                throw Stop{};
            }
        });
    }

    // After every operation: the keys and links always; the rules and the
    // height whenever the tree kept the rules before an operation that ran
    // to its end.
    void check()
    {
        require(in_order(tree) == std::vector<int>(model.begin(), model.end()),
                "in-order keys differ from the model");
        const std::string fault = link_fault(tree);
        require(fault.empty(), fault);
        const std::string broken = rule_fault(tree.get_root());
        require(broken.empty() || threw || !kept_rules, "a rule broke: " + broken);
        require(!broken.empty() || height_within_bound(tree), "too tall for its size");
        kept_rules = broken.empty();
    }

private:
    template <typename Operation> void attempt(Operation operation)
    {
        threw = false;
        try {
            operation();
        } catch (const Stop&) {
            threw = true;
        }
        countdown = 0;
    }

    Textbook tree;
    std::multiset<int> model;
    std::size_t countdown = 0;
    bool threw = false;
    bool kept_rules = true;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    Run run;
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        switch (op % 4) {
        case 0:
            run.insert(in.key((op >> 2) % 4));
            break;
        case 1:
            run.remove(in.key((op >> 2) % 4));
            break;
        case 2:
            run.remove_root();
            break;
        default:
            run.watch(in.byte() % 16);
            continue;
        }
        run.check();
    }
    return 0;
}

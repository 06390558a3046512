#include "core/ExchangeSort.h"

namespace tunovex {
namespace {

// Counts over positions: prefix sums, and the position of a given rank among 0/1 counts.
class Fenwick {
public:
    explicit Fenwick(size_t size) : tree_(size + 1, 0) {}

    void Add(size_t position, long delta) {
        for (size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) {
            tree_[i] += delta;
        }
    }
    // Sum over positions [0, end).
    long Prefix(size_t end) const {
        long sum = 0;
        for (size_t i = end; i > 0; i -= i & (~i + 1)) {
            sum += tree_[i];
        }
        return sum;
    }
    // The position at which the prefix sum first reaches `rank` (1-based); all values 0 or 1.
    size_t FindRank(long rank) const {
        size_t position = 0;
        size_t step = 1;
        while (step * 2 < tree_.size()) {
            step *= 2;
        }
        for (; step > 0; step /= 2) {
            if (position + step < tree_.size() && tree_[position + step] < rank) {
                position += step;
                rank -= tree_[position];
            }
        }
        return position;
    }

private:
    std::vector<long> tree_;
};

}  // namespace

std::vector<size_t> ArrangeEqualRun(const std::vector<size_t>& positions,
                                    const std::vector<size_t>& smallerAfter) {
    const size_t count = positions.size();
    // The queue as a cycle: entry k is inserted just before the head (at the back), each smaller
    // entry moves the head on by one. Only the index at which each entry went in is recorded ...
    std::vector<size_t> insertedAt(count);
    size_t head = 0;
    for (size_t k = 0; k < count; ++k) {
        insertedAt[k] = head;
        head = (head + 1 + smallerAfter[k] % (k + 1)) % (k + 1);
    }
    // ... and the final cycle is found backwards: the last entry inserted keeps its index, and
    // each earlier one takes the free slot of its rank.
    Fenwick free(count);
    for (size_t slot = 0; slot < count; ++slot) {
        free.Add(slot, 1);
    }
    std::vector<size_t> cycle(count);
    for (size_t k = count; k-- > 0;) {
        const size_t slot = free.FindRank(static_cast<long>(insertedAt[k]) + 1);
        cycle[slot] = positions[k];
        free.Add(slot, -1);
    }
    std::vector<size_t> ordered;
    ordered.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        ordered.push_back(cycle[(head + k) % count]);
    }
    return ordered;
}

std::vector<size_t> ExchangeOrderFromRuns(const std::vector<size_t>& byKey,
                                          const std::vector<size_t>& runEnds) {
    const size_t count = byKey.size();
    std::vector<size_t> order;
    order.reserve(count);
    // Marks the positions of all entries with a smaller key than the current run.
    Fenwick smaller(count);
    std::vector<size_t> positions;
    std::vector<size_t> smallerAfter;
    size_t runStart = 0;
    for (const size_t runEnd : runEnds) {
        if (runEnd - runStart == 1) {
            // A key of its own: nothing to arrange.
            order.push_back(byKey[runStart]);
            smaller.Add(byKey[runStart], 1);
            runStart = runEnd;
            continue;
        }
        positions.assign(byKey.begin() + static_cast<std::ptrdiff_t>(runStart),
                         byKey.begin() + static_cast<std::ptrdiff_t>(runEnd));
        smallerAfter.resize(positions.size());
        for (size_t k = 0; k < positions.size(); ++k) {
            const size_t next = k + 1 < positions.size() ? positions[k + 1] : count;
            smallerAfter[k] =
                static_cast<size_t>(smaller.Prefix(next) - smaller.Prefix(positions[k] + 1));
        }
        const std::vector<size_t> run = ArrangeEqualRun(positions, smallerAfter);
        order.insert(order.end(), run.begin(), run.end());
        for (const size_t position : positions) {
            smaller.Add(position, 1);
        }
        runStart = runEnd;
    }
    return order;
}

}  // namespace tunovex

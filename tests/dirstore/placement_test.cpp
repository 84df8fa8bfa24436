// Where a changed row goes among the rows of a tag's order: the place a full sort gives, for
// every key and row id, whatever the book's size, read a few dozen keys at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/positions.h"

using dirstore::Order;
using dirstore::SortKey;

TEST(DirstorePlacement, aRowGoesWhereASortOfTheWholeOrderPutsIt)
{
    for (size_t size : {0u, 1u, 31u, 32u, 33u, 1000u, 5000u}) {
        SCOPED_TRACE(size);
        // Keys with many equal ones, in the order's order, equal keys by row id.
        std::vector<int64_t> rows(size);
        std::map<int64_t, SortKey> keyOf;
        for (size_t i = 0; i < size; ++i) {
            rows[i] = static_cast<int64_t>((i * 7919) % 100003) + 1;
            keyOf[rows[i]] = {std::string(1, static_cast<char>('a' + (i * 26) / std::max<size_t>(size, 1))), ""};
        }
        std::sort(rows.begin(), rows.end(), [&](int64_t a, int64_t b) {
            return dirstore::SortsBefore(keyOf[a], a, keyOf[b], b);
        });
        size_t reads = 0;
        auto keysOf = [&](Order, const std::vector<int64_t>& probed, const std::vector<uint32_t>*) {
            ++reads;
            std::vector<SortKey> keys;
            for (int64_t row : probed)
                keys.push_back(keyOf[row]);
            return std::optional<std::vector<SortKey>>(keys);
        };
        for (const char* text : {"", "a", "c", "m", "z", "zz"}) {
            for (int64_t row : {int64_t(0), int64_t(50000), int64_t(200000)}) {
                SortKey key{text, ""};
                size_t expected = std::partition_point(rows.begin(), rows.end(), [&](int64_t r) {
                                      return dirstore::SortsBefore(keyOf[r], r, key, row);
                                  }) - rows.begin();
                for (size_t probes : {1u, 32u}) {
                    reads = 0;
                    EXPECT_EQ(dirstore::PlaceAmong(Order::Name, rows, nullptr, SIZE_MAX, 0, key, row, probes, keysOf), expected)
                        << "key '" << text << "', row " << row << ", " << probes << " a read";
                    EXPECT_LE(reads, probes == 1 ? 14u : 4u) << "reads for " << size << " rows";
                }
                // The same with the middle row left out: the place among the others.
                if (size == 0)
                    continue;
                size_t skip = size / 2;
                std::vector<int64_t> others(rows);
                others.erase(others.begin() + skip);
                size_t without = std::partition_point(others.begin(), others.end(), [&](int64_t r) {
                                     return dirstore::SortsBefore(keyOf[r], r, key, row);
                                 }) - others.begin();
                for (size_t probes : {1u, 32u})
                    EXPECT_EQ(dirstore::PlaceAmong(Order::Name, rows, nullptr, skip, 0, key, row, probes, keysOf), without)
                        << "key '" << text << "', row " << row << ", the row at " << skip << " left out";
            }
        }
    }
}

TEST(DirstorePlacement, aBookThatDisagreesGivesNoPlace)
{
    std::vector<int64_t> rows(100);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int64_t>(i + 1);
    auto none = [](Order, const std::vector<int64_t>&, const std::vector<uint32_t>*) {
        return std::optional<std::vector<SortKey>>();
    };
    EXPECT_EQ(dirstore::PlaceAmong(Order::Name, rows, nullptr, SIZE_MAX, 0, {"k", ""}, 7, 32, none), SIZE_MAX);
}

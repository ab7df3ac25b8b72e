// The ordered pipeline: results come back in job order whatever the thread count, a
// job's error reaches the caller, and a job that does not exist cannot be taken.
#include <gtest/gtest.h>

#include <stdexcept>

#include "orderedpipeline.h"

TEST(OrderedPipeline, ResultsAndErrorsComeBackInJobOrder) {
  for (int threads : {1, 3}) {
    TOrderedPipeline<int> pipeline(6, threads, 2, [](int i) {
      if (i == 4) throw std::runtime_error("job 4");
      return i * i;
    });
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pipeline.Take(i), i * i) << threads << " threads";
    EXPECT_THROW(pipeline.Take(4), std::runtime_error) << threads << " threads";
    EXPECT_EQ(pipeline.Take(5), 25) << threads << " threads";
  }
}

TEST(OrderedPipeline, OnlyJobsThatExistAndWereNotTakenCanBeTaken) {
  for (int threads : {1, 2}) {
    TOrderedPipeline<int> pipeline(2, threads, 4, [](int i) { return i; });
    EXPECT_THROW(pipeline.Take(-1), std::out_of_range);
    EXPECT_EQ(pipeline.Take(1), 1);                     // a job may be skipped
    EXPECT_THROW(pipeline.Take(0), std::out_of_range);  // but not taken after a later one
    EXPECT_THROW(pipeline.Take(1), std::out_of_range);  // nor twice
    EXPECT_THROW(pipeline.Take(2), std::out_of_range);  // nor beyond the last
  }
}

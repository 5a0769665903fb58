// Nodes of a cluster whose records are one PostgreSQL schema of the test's own, as a real cluster has
// them, on a Redis of the test's own.
#pragma once

#include <memory>
#include <string>

#include "tests/cluster/cluster_nodes.h"
#include "tests/services/store_kinds.h"

namespace clustertest {

class PostgresNodes : public ClusterNodes {
protected:
    explicit PostgresNodes(int nodes) : nodeCount_(nodes) {}
    void SetUp() override {
        std::string url;
        LUDO_NEED_POSTGRES(url);
        schema_ = std::make_unique<servicetest::PostgresSchema>(url);
        store_ = schema_->url();
        startNodes(nodeCount_, redis_);
    }
    void TearDown() override {
        ClusterNodes::TearDown();
        schema_.reset();
    }

    OwnRedis redis_;
    std::unique_ptr<servicetest::PostgresSchema> schema_;

private:
    int nodeCount_;
};

}  // namespace clustertest

// Byte-exact little-endian layouts of the configuration records.  Pad bytes are
// written as zero and ignored when read.
#pragma once

#include "link/ByteCodec.h"
#include "link/ScopeRecords.h"

#include <optional>
#include <span>
#include <vector>

namespace orv {

void encode(ByteWriter& w, const TScopeHardware& r);
void encode(ByteWriter& w, const TChannelDev& r);
void encode(ByteWriter& w, const TSynchronization& r);
void encode(ByteWriter& w, const TTPS& r);
void encode(ByteWriter& w, const TChannelType& r);
void encode(ByteWriter& w, const TChannel& r);
void encode(ByteWriter& w, const TMoreData& r);
void encode(ByteWriter& w, const TScope& r);
void encode(ByteWriter& w, const TCalibration& r);

void decode(ByteReader& r, TScopeHardware& out);
void decode(ByteReader& r, TChannelDev& out);
void decode(ByteReader& r, TSynchronization& out);
void decode(ByteReader& r, TTPS& out);
void decode(ByteReader& r, TChannelType& out);
void decode(ByteReader& r, TChannel& out);
void decode(ByteReader& r, TMoreData& out);
void decode(ByteReader& r, TScope& out);
void decode(ByteReader& r, TCalibration& out);

// Whole-record helpers.
std::vector<std::uint8_t> encodeScope(const TScope& scope);          // 1528 bytes
std::optional<TScope> decodeScope(std::span<const std::uint8_t> bytes); // nothing when short

} // namespace orv

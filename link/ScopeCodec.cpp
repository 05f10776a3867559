/*
 * Serializes the configuration records into a fixed byte layout through ByteWriter and ByteReader.
 * Each record has an encode and a decode that must visit fields and pad widths in exactly the same
 * order, since any difference shifts every byte after it. Composite records call the encoders of
 * their nested records in place, so TScope's layout is the concatenation of all of them.
 * encodeScope and decodeScope wrap the whole TScope record, sized by kScopeSize.
 */
#include "link/ScopeCodec.h"

namespace orv {

void encode(ByteWriter& w, const TScopeHardware& r)
{
    w.u8(r.Hardware); w.u8(r.Device); w.u8(r.Major); w.u8(r.Minor);
    w.u8(r.fwClass); w.u8(r.WiFi); w.u8(r.Func);
}
void decode(ByteReader& r, TScopeHardware& o)
{
    o.Hardware = r.u8(); o.Device = r.u8(); o.Major = r.u8(); o.Minor = r.u8();
    o.fwClass = r.u8(); o.WiFi = r.u8(); o.Func = r.u8();
}

void encode(ByteWriter& w, const TChannelDev& r)
{
    // Sixteen bytes: the index, seven pad bytes, then the range value as an 8-byte double.
    w.u8(r.ChannelIndex); w.pad(7); w.f64(r.ChannelValue);
}
void decode(ByteReader& r, TChannelDev& o)
{
    o.ChannelIndex = r.u8(); r.skip(7); o.ChannelValue = r.f64();
}

void encode(ByteWriter& w, const TSynchronization& r)
{
    // Thirty-two bytes in all, matching the step from offset 368 to 400 in TScope. The pads place
    // the double and the two 32-bit fields on aligned offsets.
    w.u8(r.Channel); w.u8(r.Slope); w.pad(6);
    w.f64(r.Level);
    w.u8(r.Mode); w.pad(3);
    w.i32(r.PreTrigger); w.i32(r.TimeLimit); w.pad(4);
}
void decode(ByteReader& r, TSynchronization& o)
{
    o.Channel = r.u8(); o.Slope = r.u8(); r.skip(6);
    o.Level = r.f64();
    o.Mode = r.u8(); r.skip(3);
    o.PreTrigger = r.i32(); o.TimeLimit = r.i32(); r.skip(4);
}

void encode(ByteWriter& w, const TTPS& r)
{
    // Going by the TScope offsets, each string field spans 65 bytes. The three pad bytes then
    // bring the following 32-bit fields to a 4-byte boundary, and the record fills 80 bytes (276
    // to 356).
    w.str(r.TPSText); w.pad(3);
    w.i32(r.TPSIndex); w.i32(r.TimePerSample);
    w.boolean(r.Fast); w.u8(r.DoubleBuffer); w.pad(2);
}
void decode(ByteReader& r, TTPS& o)
{
    r.str(o.TPSText); r.skip(3);
    o.TPSIndex = r.i32(); o.TimePerSample = r.i32();
    o.Fast = r.boolean(); o.DoubleBuffer = r.u8(); r.skip(2);
}

void encode(ByteWriter& w, const TChannelType& r)
{
    w.str(r.Name); w.str(r.InternalName);
    w.u8(r.ProbeType); w.pad(1);
    w.i32(r.ProbeIndex);
    w.str(r.ProbeCaption); w.pad(3);
    w.f64(r.Factor); w.f64(r.Offset);
    w.str(r.Dimension); w.pad(3);
}
void decode(ByteReader& r, TChannelType& o)
{
    r.str(o.Name); r.str(o.InternalName);
    o.ProbeType = r.u8(); r.skip(1);
    o.ProbeIndex = r.i32();
    r.str(o.ProbeCaption); r.skip(3);
    o.Factor = r.f64(); o.Offset = r.f64();
    r.str(o.Dimension); r.skip(3);
}

void encode(ByteWriter& w, const TChannel& r)
{
    w.boolean(r.Active); w.pad(7);
    encode(w, r.ChannelType);
    w.str(r.ValueText); w.pad(3);
    w.i32(r.Index);
    w.boolean(r.AC); w.boolean(r.Invert); w.boolean(r.Bipolar); w.pad(5);
}
void decode(ByteReader& r, TChannel& o)
{
    o.Active = r.boolean(); r.skip(7);
    decode(r, o.ChannelType);
    r.str(o.ValueText); r.skip(3);
    o.Index = r.i32();
    o.AC = r.boolean(); o.Invert = r.boolean(); o.Bipolar = r.boolean(); r.skip(5);
}

void encode(ByteWriter& w, const TMoreData& r)
{
    // One hundred twenty-eight bytes: 8 of header, four 16-byte dividers, 8 for the combo index,
    // the 32-byte synchronization, then four 32-bit slots, the last one padding.
    w.u8(r.AutomotiveMode); w.u8(r.Activechannels); w.pad(6);
    for (const auto& d : r.ChannelDividers)
        encode(w, d);
    w.i32(r.AutomotiveComboIndex); w.pad(4);
    encode(w, r.Synchro);
    w.i32(r.BufferSize); w.i32(r.PreTiger); w.i32(r.TimeLimit); w.pad(4);
}
void decode(ByteReader& r, TMoreData& o)
{
    o.AutomotiveMode = r.u8(); o.Activechannels = r.u8(); r.skip(6);
    for (auto& d : o.ChannelDividers)
        decode(r, d);
    o.AutomotiveComboIndex = r.i32(); r.skip(4);
    decode(r, o.Synchro);
    o.BufferSize = r.i32(); o.PreTiger = r.i32(); o.TimeLimit = r.i32(); r.skip(4);
}

void encode(ByteWriter& w, const TScope& r)
{
    // The trailing numbers are byte offsets within the record. Resizing any nested record moves
    // every later offset and changes the 1528-byte total that kScopeSize must match.
    w.str(r.ScopeType);                       // 0
    w.str(r.SerialNo);                        // 65
    encode(w, r.ScopeHardware); w.pad(7);     // 130, pad to 144
    encode(w, r.MoreData);                    // 144
    w.u8(r.ScopeMode); w.pad(3);              // 272
    encode(w, r.TPS);                         // 276
    w.i32(r.BufferSize);                      // 356
    w.u8(r.ActiveChannels); w.pad(7);         // 360
    encode(w, r.Trigger);                     // 368
    encode(w, r.ChannelA);                    // 400
    encode(w, r.ChannelB);                    // 664
    encode(w, r.ChannelC);                    // 928
    encode(w, r.ChannelD);                    // 1192
    w.str(r.TimeText); w.pad(3);              // 1456
    w.i32(r.TimeLimit);                       // 1524
}
void decode(ByteReader& r, TScope& o)
{
    r.str(o.ScopeType);
    r.str(o.SerialNo);
    decode(r, o.ScopeHardware); r.skip(7);
    decode(r, o.MoreData);
    o.ScopeMode = r.u8(); r.skip(3);
    decode(r, o.TPS);
    o.BufferSize = r.i32();
    o.ActiveChannels = r.u8(); r.skip(7);
    decode(r, o.Trigger);
    decode(r, o.ChannelA);
    decode(r, o.ChannelB);
    decode(r, o.ChannelC);
    decode(r, o.ChannelD);
    r.str(o.TimeText); r.skip(3);
    o.TimeLimit = r.i32();
}

void encode(ByteWriter& w, const TCalibration& r)
{
    // Thirty-two bytes: channel and range, six pad bytes, then M, B and P as doubles.
    w.u8(r.channel); w.u8(r.Range); w.pad(6);
    w.f64(r.M); w.f64(r.B); w.f64(r.P);
}
void decode(ByteReader& r, TCalibration& o)
{
    o.channel = r.u8(); o.Range = r.u8(); r.skip(6);
    o.M = r.f64(); o.B = r.f64(); o.P = r.f64();
}

std::vector<std::uint8_t> encodeScope(const TScope& scope)
{
    std::vector<std::uint8_t> out;
    // The reserve only avoids regrowth; the output length comes from what the encoders actually
    // write.
    out.reserve(kScopeSize);
    ByteWriter w(out);
    encode(w, scope);
    return out;
}

std::optional<TScope> decodeScope(std::span<const std::uint8_t> bytes)
{
    // Input shorter than a whole record gives no result. Bytes beyond kScopeSize are ignored,
    // because the reader sees only the first kScopeSize.
    if (bytes.size() < kScopeSize)
        return std::nullopt;
    ByteReader r(bytes.first(kScopeSize));
    TScope scope;
    decode(r, scope);
    return scope;
}

} // namespace orv

/*
 * Packs a level's text into one line and unpacks it, testing each stage. ShareCodeOf deflates the
 * text against kDictionary, appends the CRC-32 of the unpacked text and spells the bytes in Base64
 * after the mark. LevelTextOfShareCode goes the other way: it strips address and spaces, tests
 * mark, letters and length, splits off the check, inflates and compares. Both directions share the
 * dictionary, the window setting, the alphabet and the byte order of the check, so changing one of
 * these on one side alone makes codes unreadable.
 */
#include "content/ShareCode.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace content {
namespace {
// The words level files are made of, the commonest last (deflate reaches
// the end of its dictionary in the fewest bits). Part of the code's format:
// a CT1 code unpacks only against these very bytes, so they never change; a
// better dictionary is a new version of the code (CT2).
constexpr char kDictionary[] =
    R"("look","shape":"cylinder""sphere""torus""cone""glow":true"shadow":false"river""ledge""fence""tree")"
    R"("respawn":[{"name":"RespawnVolume""lowest":"walkthrough":"crane""cranePose":{"yaw":"bend":"reach":)"
    R"("drive""screws":["Screw1","Screw2"]"gate":{"at":["mass":"bridge":{"at":["gap":"slots":[[")"
    R"("finish":{"at":["hoop":{"at":["rim":"park","bay":{"at":["time":"container":{"at":["dropZone":true)"
    R"("cart":{"at":["count":1,"arrow":[{"target":"height":"text":"delay":"color":"stone""road""grass")"
    R"("paint""water""dirt""wood""bay""white""rotation":[{"kind":"pit","at":["depth":"water":)"
    R"({"kind":"ramp","at":[{"kind":"kerb","at":[{"kind":"box","at":[{"kind":"paint","at":[)"
    R"({"kind":"ball","at":[{"kind":"block","at":[{"kind":"screw","at":[{"kind":"gem","at":[)"
    R"({"kind":"barrel","at":[{"kind":"wall","at":[{"format":1,"title":"My level","parTime":60,)"
    R"("cleared":"no""test-play""bot","truck":{"at":[0,0.4,0],"yaw":0,"grab":"fixed"},)"
    R"("camera":{"offset":[0,22,14],"look":[0,-1,1],"axes":"world"},"yard":[{"kind":"ground","at":[0,0,0],)"
    R"("size":[40,40]},"items":[],"objective":{"kind":"container","playArea":{"at":[0,0,0],"size":[)"
    R"(],"yaw":0,"size":[4,1.6,0.4]},],"yaw":90,"size":[],"yaw":0},)";

// Limits what a code may unpack to, 1,048,576 bytes, since a short deflated stream can grow
// enormously.
constexpr size_t kMaxText = 1 << 20;  // no level is larger (a few kilobytes)
// 2,097,152 letters of six bits each, so at most 1.5 MiB of packed bytes.
constexpr size_t kMaxCode = 2 << 20;  // letters of a code worth unpacking
constexpr size_t kCheckBytes = 4;     // the CRC-32 after the packed text

// A letter's place here is its value, so the ranges in Sextet must stay the exact inverse: 'A' is
// 0, 'a' 26, '0' 52.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

std::string Base64(const std::vector<unsigned char>& bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  uint32_t bits = 0;
  int held = 0;
  for (unsigned char b : bytes) {
    bits = (bits << 8) | b;
    held += 8;
    // Only the low `held` bits still matter; older ones shift off the top harmlessly. The single
    // byte 0xFF gives '_' (63) with two bits left, which the line after the loop pads with zeros
    // to 48, 'w'.
    while (held >= 6) {
      held -= 6;
      out += kAlphabet[(bits >> held) & 63];
    }
  }
  if (held > 0) out += kAlphabet[(bits << (6 - held)) & 63];
  return out;
}

// False on a letter count no bytes give (one letter over a whole byte).
bool FromBase64(std::string_view text, std::vector<unsigned char>& bytes) {
  if (text.size() % 4 == 1) return false;
  uint32_t bits = 0;
  int held = 0;
  // The letters must have passed Sextet already, as its -1 would set every bit. Four letters give
  // three bytes, three give two and two give one; the 2 or 4 bits left over are padding and are
  // dropped.
  for (char c : text) {
    bits = (bits << 6) | static_cast<uint32_t>(Sextet(c));
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<unsigned char>((bits >> held) & 0xFF));
    }
  }
  return true;
}

uint32_t Check(std::string_view text) {
  // The inner call with Z_NULL returns the CRC's starting value.
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

const Bytef* Dictionary() { return reinterpret_cast<const Bytef*>(kDictionary); }
// Leaves out the literal's closing zero byte; packing and unpacking must give zlib the same
// length.
constexpr uInt kDictionarySize = sizeof kDictionary - 1;

std::string Said(const std::string& problem) { return "Level code: " + problem; }
}  // namespace

std::string ShareCodeOf(std::string_view levelText) {
  z_stream z{};
  // Raw deflate (no zlib header: the mark says what follows), the best
  // packing, the default window and memory.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // A raw stream does not say that a dictionary was used, so it is set before any data here, and
  // the reader has to set the same one unasked.
  deflateSetDictionary(&z, Dictionary(), kDictionarySize);
  // deflateBound covers the worst case for this stream, so one deflate call with Z_FINISH is
  // enough and no output loop is needed. The extra bytes leave room for the check.
  std::vector<unsigned char> packed(deflateBound(&z, static_cast<uLong>(levelText.size())) + kCheckBytes);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(levelText.data()));
  z.avail_in = static_cast<uInt>(levelText.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  const uint32_t check = Check(levelText);
  // Lowest byte first, so 0x11223344 is stored as 44 33 22 11; the reader puts it together in the
  // same order.
  for (int i = 0; i < 4; ++i) packed.push_back(static_cast<unsigned char>(check >> (8 * i)));
  return kShareCodeMark + Base64(packed);
}

std::optional<std::string> LevelTextOfShareCode(std::string_view given, std::string& error) {
  // A whole address: what follows its "level=".
  if (size_t at = given.rfind("level="); at != std::string_view::npos) given = given.substr(at + 6);
  // Measured before the copy below, so spaces and line breaks count towards the limit.
  if (given.size() > kMaxCode) {
    error = Said("is far longer than any level's code; nothing was read");
    return std::nullopt;
  }
  std::string code;
  for (char c : given)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') code += c;
  if (code.empty()) {
    error = Said("is empty; paste a level's code (it begins with CT1-)");
    return std::nullopt;
  }
  const size_t mark = std::strlen(kShareCodeMark);
  if (code.compare(0, mark, kShareCodeMark) != 0) {
    // "CT" and a number: a kind of code from another version of the game.
    size_t digits = 2;
    while (digits < code.size() && code[digits] >= '0' && code[digits] <= '9') ++digits;
    // "CT12-abc" stops with `digits` at 4 and is named as a CT12 code; "CT-abc" has no number and
    // gets the message below instead.
    if (code.compare(0, 2, "CT") == 0 && digits > 2 && digits < code.size() && code[digits] == '-') {
      error = Said("is a " + code.substr(0, digits) + " code, from a later version of the game; this one reads " +
                   std::string(kShareCodeMark, mark - 1) + " codes");
      return std::nullopt;
    }
    error = Said("is not a Crane Truck level code (those begin with CT1-)");
    return std::nullopt;
  }
  const std::string_view body = std::string_view(code).substr(mark);
  for (char c : body)
    if (Sextet(c) < 0) {
      error = Said(std::string("holds '") + c + "', which no level code does; is it cut or changed?");
      return std::nullopt;
    }
  std::vector<unsigned char> bytes;
  // At least one packed byte must stand before the check, or the subtraction below would leave
  // nothing to inflate.
  if (!FromBase64(body, bytes) || bytes.size() <= kCheckBytes) {
    error = Said("is cut short; copy the whole code");
    return std::nullopt;
  }
  uint32_t check = 0;
  for (size_t i = 0; i < kCheckBytes; ++i)
    check |= static_cast<uint32_t>(bytes[bytes.size() - kCheckBytes + i]) << (8 * i);
  bytes.resize(bytes.size() - kCheckBytes);

  z_stream z{};
  inflateInit2(&z, -15);
  inflateSetDictionary(&z, Dictionary(), kDictionarySize);
  z.next_in = bytes.data();
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string text;
  char chunk[16384];
  int status = Z_OK;
  // Each pass yields up to 16 KiB, and Z_OK means there may be more. A cut stream uses up its
  // input with Z_OK, and the next pass makes no progress and gives Z_BUF_ERROR, which ends the
  // loop without Z_STREAM_END.
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    text.append(chunk, sizeof chunk - z.avail_out);
    if (text.size() > kMaxText) break;
    if (status == Z_BUF_ERROR && z.avail_in == 0) break;  // ran out of input
  }
  // Input left after the stream's end also counts as damage, so bytes slipped in before the check
  // are refused.
  const bool ended = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  // Tested before `ended`, because leaving the loop on size can leave the status at Z_OK, which
  // would be reported as damage.
  if (text.size() > kMaxText) {
    error = Said("unpacks to more than a megabyte; no level is that large");
    return std::nullopt;
  }
  if (!ended) {
    error = Said("is damaged or cut short; it does not unpack");
    return std::nullopt;
  }
  // Catches altered codes that still inflate cleanly but to other text.
  if (Check(text) != check) {
    error = Said("is damaged; its check does not match what it holds");
    return std::nullopt;
  }
  return text;
}
}  // namespace content

#include "pc/sound/opl_core.h"

#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/wemuopl.h>

#include "pc/sound/opl_synth.h"

namespace pc::opl {
namespace {

constexpr int kRate = 44100;

// One of AdPlug's emulators behind its own chip interface (Copl).
template <class Emulator>
class AdplugCore final : public Core {
 public:
  AdplugCore() : chip_(kRate, true, true) { chip_.init(); }
  void Write(std::uint8_t reg, std::uint8_t value) override { chip_.write(reg, value); }
  void Render(std::int16_t* out, std::size_t frames) override {
    chip_.update(out, static_cast<int>(frames));
  }

 private:
  Emulator chip_;
};

}  // namespace

std::unique_ptr<Core> MakeCore(OplCore which) {
  switch (which) {
    case OplCore::kWoody:
      return std::make_unique<AdplugCore<CWemuopl>>();
    case OplCore::kKen:
      return std::make_unique<AdplugCore<CKemuopl>>();
    case OplCore::kSatoh:
      return std::make_unique<AdplugCore<CEmuopl>>();
    case OplCore::kNuked:
      break;
  }
  return std::make_unique<Synth>();
}

}  // namespace pc::opl

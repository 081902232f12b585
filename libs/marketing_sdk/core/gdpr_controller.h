#pragma once
// GDPRController: the user's consent and the terms-of-use and privacy pages.
// The pages open in the system browser (http and https addresses only);
// an empty address does nothing.

namespace Quorvel::MarketingSDK::Core {

class Settings;

class GDPRController {
 public:
  explicit GDPRController(const Settings* settings) : _settings(settings) {}

  void OpenTermsOfUsePage();
  void OpenPrivacyPolicyPage();

 private:
  const Settings* _settings;
};

}  // namespace Quorvel::MarketingSDK::Core

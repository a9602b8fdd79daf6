// The key by which two URLs are found to lie in one security domain: the
// host (numeric hosts in their canonical text), and outside exact mode the
// host without its first label when it has at least three labels, so that
// www.example.com and media.example.com share one super-domain.
#pragma once

class UrlResolution;
class ZarvoString;

void urlDomainKey(const UrlResolution& url, bool exact, ZarvoString& out);
// Whether `text` (parsed) and `url` have one domain key; false when the
// text does not parse or either host is empty.
bool isSameUrlDomain(const char* text, const UrlResolution& url, bool exact);

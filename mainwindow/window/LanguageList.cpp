#include "mainwindow/window/LanguageList.h"

#include <QLocale>

#include <array>

namespace veltrum::mainwindow {
namespace {

// Code, one blank, English name. Some names end in a blank; the language dialog keeps
// it and the command's caption trims it.
constexpr std::array<const char16_t*, 197> kLanguageLines{
    u"aa Afar", u"ab Abkhazian", u"ae Avestan",
    u"af Afrikaans", u"ak Akan", u"am Amharic",
    u"an Aragonese", u"ar Arabic", u"as Assamese",
    u"av Avaric", u"ay Aymara", u"az Azerbaijani",
    u"ba Bashkir", u"be Belarusian", u"bg Bulgarian",
    u"bh Bihari", u"bi Bislama", u"bm Bambara",
    u"bn Bengali", u"bo Tibetan", u"br Breton",
    u"bs Bosnian", u"ca Catalan", u"ce Chechen ",
    u"ch Chamorro", u"co Corsican", u"cr Cree",
    u"cs Czech", u"cv Chuvash", u"cy Welsh",
    u"da Danish ", u"de German", u"de_AT Austrian German",
    u"de_CH Swiss German", u"dv Divehi", u"dz Dzongkha",
    u"ee Ewe", u"el Greek", u"en English",
    u"en_AU Australian English", u"en_CA Canadian English", u"en_GB British English",
    u"en_US American English", u"eo Esperanto", u"es Spanish",
    u"es_GL Galician", u"et Estonian", u"eu Basque",
    u"fa Persian", u"ff Fulah", u"fi Finnish",
    u"fj Fijian", u"fo Faroese", u"fr French",
    u"fr_BE Walloon", u"fy Western Frisian", u"ga Irish",
    u"gd Scottish Gaelic", u"gl Galician", u"gn Guarani",
    u"gu Gujarati", u"gv Manx", u"ha Hausa",
    u"he Hebrew", u"hi Hindi ", u"ho Hiri Motu",
    u"hr Croatian", u"ht Haitian", u"hu Hungarian",
    u"hy Armenian", u"hz Herero", u"ia Interlingua",
    u"id Indonesian", u"ie Interlingue", u"ig Igbo",
    u"ii Sichuan Yi", u"ik Inupiaq", u"io Ido",
    u"is Icelandic", u"it Italian", u"iu Inuktitut",
    u"ja Japanese", u"jv Javanese", u"ka Georgian",
    u"kg Kongo", u"ki Kikuyu", u"kj Kwanyama",
    u"kk Kazakh", u"kl Kalaallisut", u"km Khmer",
    u"kn Kannada", u"ko Korean", u"kr Kanuri",
    u"ks Kashmiri", u"ku Kurdish", u"kw Cornish",
    u"kv Komi", u"ky Kirghiz", u"la Latin",
    u"lb Luxembourgish", u"lg Ganda", u"li Limburgish",
    u"ln Lingala", u"lo Lao", u"lt Lithuanian",
    u"lu Luba-Katanga", u"lv Latvian", u"me Montenegrin",
    u"mg Malagasy", u"mh Marshallese", u"mi Maori",
    u"mk Macedonian", u"ml Malayalam", u"mn Mongolian",
    u"mo Moldavian", u"mr Marathi", u"ms Malay",
    u"mt Maltese", u"my Burmese", u"na Nauru",
    u"nb Norwegian Bokmal", u"nd North Ndebele", u"ne Nepali",
    u"ng Ndonga", u"nl Dutch", u"nl_BE Flemish",
    u"nn Norwegian Nynorsk", u"no Norwegian", u"nr South Ndebele",
    u"nv Navajo", u"ny Chichewa", u"oc Occitan",
    u"oj Ojibwa", u"om Oromo", u"or Oriya",
    u"os Ossetian", u"pa Panjabi", u"pi Pali",
    u"pl Polish ", u"ps Pashto", u"pt Portuguese ",
    u"pt_BR Brazilian Portuguese", u"qu Quechua", u"rm Romansh",
    u"rn Rundi", u"ro Romanian", u"ru Russian",
    u"rw Kinyarwanda", u"sa Sanskrit", u"sc Sardinian",
    u"sd Sindhi", u"se Northern Sami", u"sg Sango",
    u"si Sinhala", u"sk Slovak", u"sl Slovenian",
    u"sm Samoan ", u"sn Shona", u"so Somali",
    u"sq Albanian", u"sr Serbian", u"ss Swati",
    u"st Southern Sotho ", u"su Sundanese ", u"sv Swedish",
    u"sw Swahili", u"ta Tamil", u"te Telugu",
    u"tg Tajik", u"th Thai", u"ti Tigrinya",
    u"tk Turkmen", u"tl Tagalog", u"tn Tswana",
    u"to Tonga", u"tr Turkish", u"ts Tsonga",
    u"tt Tatar ", u"tw Twi", u"ty Tahitian",
    u"ug Uighur", u"uk Ukrainian", u"ur Urdu",
    u"uz Uzbek", u"ve Venda ", u"vi Vietnamese",
    u"vo Volapuk", u"wa Walloon", u"wo Wolof",
    u"xh Xhosa", u"yi Yiddish", u"yo Yoruba",
    u"za Zhuang", u"zh Chinese", u"zu Zulu",
    u"zh_CHS Chinese - Simplified", u"zh_CHT Chinese - Traditional",
};

}  // namespace

const QStringList& LanguageLines() {
  static const QStringList lines = [] {
    QStringList result;
    result.reserve(static_cast<qsizetype>(kLanguageLines.size()));
    for (const char16_t* line : kLanguageLines) result.append(QString::fromUtf16(line));
    return result;
  }();
  return lines;
}

QString GetLanguageName(const QString& code) {
  const QString prefix = code + QLatin1Char(' ');
  for (const QString& line : LanguageLines()) {
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  }
  return {};
}

QString GetLanguageOwnName(const QString& code) {
  const QString english = GetLanguageName(code);
  const QLocale locale(code);
  const QString language = code.section(u'_', 0, 0);
  const bool known = code.contains(u'_') ? locale.name() == code : locale.name().section(u'_', 0, 0) == language;
  if (!known || locale.language() == QLocale::English) return english;
  const QString own = locale.nativeLanguageName();
  if (own.isEmpty()) return english;
  return locale.toUpper(own.left(1)) + own.mid(1);
}

}  // namespace veltrum::mainwindow

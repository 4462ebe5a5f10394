/*
 * Holds the fixed setup of every checklist window in two constant tables, one row per tab and one
 * per window, and turns them into ChecklistDefinition values on first use. buildDefinitions walks
 * kWindowRows and gathers each window's tabs from kTabRows by matching the window id. It then
 * points each definition at one of two catalogue singletons. checklistDefinition keeps the built
 * list in a function-local static and looks a definition up by the enum's integer value, so both
 * the list and the catalogues live until the program ends. checklistTabQuery joins a catalogue
 * table and a tab's SQL condition into the statement that loads that tab.
 */
#include "clinical/checklists/ChecklistTables.h"

#include <vector>

namespace vintrak {
namespace {

    // Each row is one tab of one checklist. A window's tabs take the order in which its rows
    // appear in kTabRows, because buildDefinitions appends them in array order.
    struct TabRow {
        // The checklist this tab belongs to. buildDefinitions compares it against WindowRow::id to
        // collect the tab.
        ChecklistId window;
        // Runs 1, 2, 3 … per window in array order. The tab a row actually lands on comes from its
        // position in kTabRows, not from this value.
        int tab;
        // The tab's caption, a UTF-8 literal turned into a QString by text().
        const char *caption;
        // Placed verbatim after "where" by checklistTabQuery, with no quoting or escaping. It may
        // name only columns of the window's catalogue table. For PpSpecialType windows that is
        // pp_special_code, which is also the tick field the grid later writes over in the loaded
        // copy. In the substring condition of the child-development tab 5, "1B233" passes, because
        // it lies in range, its first three characters are "1B2" and its fifth is "3". "1B230"
        // fails, because its fifth character is "0".
        const char *condition;
    };

    // Every tab of every checklist, in tab order. The conditions stay SQL, so the database's
    // collation decides text ranges and `like`: "1B301" lies between "1B30" and "1B41".
    // clang-format off
constexpr TabRow kTabRows[] = {
    {ChecklistId::TSpecial_pp_edit_f, 1, "1.คัดกรองมะเร็งเต้านม มะเร็งปากมดลูก",
     R"((pp_special_code between "1B0030" and "1B0049" or         pp_special_code between "1B30" and "1B41" ) )"},
    {ChecklistId::TSpecial_pp_edit_f, 2, "2.ประเมินภาวะซึมเศร้า/การฆ่าตัวตาย/ผู้ป่วยจิตเวช",
     R"((pp_special_code between "1B0260" and "1B0279"  or         pp_special_code between "1B030" and "1B037" ) )"},
    {ChecklistId::TSpecial_pp_edit_f, 3, "3.ตรวจคัดกรอง/ประเมินโรคซึมเศร้างความเครียดในผู้สูงอายุ",
     R"(pp_special_code between "1B0280" and "1B0289" )"},
    {ChecklistId::TSpecial_pp_edit_f, 4, "4.คัดกรองการมองเห็น ได้ยิน สมรรถนะปอด",
     R"(pp_special_code between "1B1130" and "1B1169"          )"},
    {ChecklistId::TSpecial_pp_edit_f, 5, "5.ตรวจคัดกรองความเสี่ยงจากสารกำจัดศัตรูพืช",
     R"(pp_special_code between "1B1170" and "1B1179" )"},
    {ChecklistId::TSpecial_pp_edit_f, 6, "6.คัดกรองภาวะหกลมในผู้สูงอายุ",
     R"(pp_special_code between "1B1200" and "1B1209" )"},
    {ChecklistId::TSpecial_pp_edit_f, 7, "7.คัดกรองสมรรถภาพสมอง ความเสี่ยงโรคหัวใจ และหลอดเลือดในผู้สูงอายุ",
     R"(pp_special_code between "1B1220" and "1B1239" )"},
    {ChecklistId::TSpecial_pp_edit_f, 8, "8.คัดกรองสายตา ข้อเข่า โรคจอประสาทตาในผู้สูงอายุ",
     R"(pp_special_code between "1B1240" and "1B1259" )"},
    {ChecklistId::TSpecial_pp_edit_f, 9, "9.คัดกรองพฤติกรรมเสี่ยง การดูแลระยะยาว ข้อเข่า การทำกิจวัตรประจำวันในผู้สูงอายุ",
     R"(pp_special_code between "1B1260" and "1B1289" )"},
    {ChecklistId::TSpecial_pp_edit_f, 10, "10.คัดกรองโรคซึมเศร้า ผู้ป่วยโรคเรื้อรัง หญิงตั้งครรภ์/หลังคลอด",
     R"(pp_special_code between "1B130" and "1B149" )"},
    {ChecklistId::TSpecial_pp_edit_f, 11, "11.คัดกรองโรคซึมเศร้า ผู้มีปัญหาสุรา/สารเสพติด",
     R"(pp_special_code between "1B150" and "1B169" )"},
    {ChecklistId::TSpecial_pp_edit_f, 12, "12.ตรวจคัดกรองโรคซึมเศร้าในผุ้ป่วยมีการทางกายเรื้อรัง",
     R"(pp_special_code between "1B170" and "1B179" )"},
    {ChecklistId::TSpecial_pp_edit_f, 13, "13.คัดกรองโรคซึมเศร้าในกลุ่มผู้ที่มีการสูญเสีย",
     R"(pp_special_code between "1B180" and "1B189" )"},
    {ChecklistId::TSpecial_pp_edit_f, 14, "14.คัดกรองพัฒนาการสมวัยด้านการเคลื่อนไหว",
     R"(pp_special_code between "1B200" and "1B209" )"},
    {ChecklistId::TSpecial_pp_edit_f, 15, "15.คัดกรองพัฒนาการสมวัยด้านกล้ามเนื้อมัดเล็กและสติปัญญา",
     R"(pp_special_code between "1B210" and "1B219" )"},
    {ChecklistId::TSpecial_pp_edit_f, 16, "16.คัดกรองพัฒนาสมวัยด้านการเข้าใจภาษา",
     R"(pp_special_code between "1B220" and "1B239" )"},
    {ChecklistId::TSpecial_pp_edit_f, 17, "17.คัดกรองพัฒนาการสมวัยด้านการช่วยเหลือตนเองและสังคม",
     R"(pp_special_code between "1B240" and "1B249" )"},
    {ChecklistId::TSpecial_pp_edit_f, 18, "18.ประเมินระบบประสาทและพัฒนาการเด็ก",
     R"(pp_special_code between "1B250" and "1B259" )"},
    {ChecklistId::TSpecial_pp_edit_f, 19, "19.ผลการตรวจคัดกรอง",
     R"((pp_special_code between "1B30" and "1B41" or pp_special_code between "1B260" and "1B262") )"},
    {ChecklistId::TSpecial_pp_edit_f, 20, "20.คัดกรองมะเร็งลำใส้",
     R"(pp_special_code between "1B0060" and "1B0061" )"},
    {ChecklistId::TSpecial_pp_edit_f, 21, "21.คัดกรองโรคซึมเศร้าในกลุ่มประชาชนทั่วไป",
     R"(pp_special_code between "1B0210" and "1B0212" )"},
    {ChecklistId::TSpecial_pp_edit_f, 22, "22.ปรับเปลี่ยนพฤติกรรม + คัดกรอง Hep B hep C",
     R"(pp_special_code in("1C00","1C01","1C10","1C21","1C20",  "1B010","1B0100","1B0101","1B011","1B0110","1B0111") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 1, "1. สมรรถนะผู้สูงอายุ (ADL)",
     R"(pp_special_code in("1B1280","1B1281","1B1282") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 2, "2.ความเสี่ยงต่อโรคหลอดเลือดหัวใจ (เฉพาะ รพ.)",
     R"(pp_special_code in("1B1230","1B1231","1B1232","1B1234","1B1235","1B1239") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 3, "3.สุขภาพช่องปาก",
     R"(pp_special_code in("1B1260","1B1261","1B1269") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 4, "4.สายตาระยะใกล้",
     R"(pp_special_code in("1B1240","1B1241","1B1242","1B1243","1B1244","1B1245","1B1250","1B1251","1B1252","1B1253","1B1254","1B1255","1B1256","1B1257","1B1258") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 5, "5.สมรรถภาพทางสมอง  AMT",
     R"(pp_special_code in("1B1220","1B1221","1B1223","1B1224","1B1225","1B1226","1B1229") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 6, "6.โรคซึมเศร้า 2Q 9Q ST5",
     R"(pp_special_code in("1B0280","1B0281","1B0282","1B0283","1B0284","1B0285","1B0286","1B0287","1B0289") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 7, "7.ปวดข้อเข่า",
     R"(pp_special_code in("1B1270","1B1271","1B1272") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 8, "8.ภาวะหกล้ม",
     R"(pp_special_code in("1B1200","1B1201","1B1202","1B1209") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 9, "9.การกลั้นปัสสาวะ",
     R"(pp_special_code in("1B1283","1B1284","1B1285") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 10, "10. การตรวจคัดกรองสมรรถนะผู้สูงอายุเกี่ยวกับการดูแลระยะยาว",
     R"(pp_special_code in("1B1273","1B1274","1B1275") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 11, "11. ปกติ",
     R"(pp_special_code in("1B0280","1B1200","1B1220","1B1240","1B1243","1B1250","1B1253","1B1256","1B1260","1B1270","1B1273","1B1280","1B600","1B52","1B1230","1B1150","1B1284","1B1140","1K10") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 12, "12. คัดกรองถดถอย 9 ด้าน (ปกติ)",
     R"(pp_special_code in("1B1220","1B1200","1K10","1B700","1B710","1B0280","1B1284","1B720","1B730") )"},
    {ChecklistId::TSpecial_pp_edit_2_f, 13, "13. คัดกรองถดถอย 9 ด้าน (เสี่ยง)",
     R"(pp_special_code in("1B1223","1B1202","1K11","1B701","1B711","1B0212","1B0281","1B1285","1B721","1B731") )"},
    {ChecklistId::TSpecial_pp_edit_3_f, 1, "1. ท่านสูบบุหรี่หรือไม่ (ในระยะเวลา 1 เดือนที่ผ่านมา)",
     R"(pp_special_code in("1B51","1B52") )"},
    {ChecklistId::TSpecial_pp_edit_3_f, 2, "2. ท่านสูบบุหรี่กี่มวลต่อวัน",
     R"(pp_special_code in("1B501","1B502","1B503") )"},
    {ChecklistId::TSpecial_pp_edit_3_f, 3, "3. ระยะเวลาที่ท่านสูบบุหรี่มวนแรกหลังตื่นนอน",
     R"(pp_special_code in("1B504","1B505","1B506","1B509") )"},
    {ChecklistId::TSpecial_pp_edit_3_f, 4, "4. การให้บริการผู้ติดบุหรี่",
     R"(pp_special_code in("1B530","1B531","1B532") )"},
    {ChecklistId::TSpecial_pp_edit_3_f, 5, "5. การติดตาม",
     R"(pp_special_code in("1B54","1B540","1B541","1B542","1B55","1B550","1B551","1B552","1B56","1B560","1B561","1B562","1C01") )"},
    {ChecklistId::TSpecial_pp_edit_3_f, 6, "6. การคัดกรองบุหรี่ไฟฟ้า",
     R"(pp_special_code in("1B570","1B571","1B572","1B578") )"},
    {ChecklistId::TSpecial_pp_edit_4_f, 1, "1.คัดกรองพัฒนาการเด็ก 9, 18, 30, 42 เดือน",
     R"(pp_special_code in("1B260","1B261","1B262") )"},
    {ChecklistId::TSpecial_pp_edit_4_f, 2, "2.คัดกรองพัฒนาการเด็ก 9, 18, 30, 42 เดือน สงสัยล่าช้าและล่าช้า",
     R"(pp_special_code in("1B200","1B201","1B202","1B210","1B211","1B212","1B220","1B221","1B222","1B230","1B231","1B232","1B240","1B241","1B242") )"},
    {ChecklistId::TSpecial_pp_edit_4_f, 3, "3.คัดกรองพัฒนาการเด็กผิดปกติ LCDLP ที่ทำ DAIM",
     R"(pp_special_code in("1B206","1B207","1B216","1B217","1B226","1B227","1B236","1B237","1B246","1B247","1B256","1B257","1B258","1B259") )"},
    {ChecklistId::TSpecial_pp_edit_4_f, 4, "4.การกระตุ้นพัฒนาการเด็กล่าช้าโดยเครื่องมือ TEDA4I",
     R"(pp_special_code in("1B270","1B271","1B272","1B273","1B274","1B275") )"},
    {ChecklistId::TSpecial_pp_edit_4_f, 5, "5.ตรวจเฝ้าระวังนอกเหนือ 4 ช่วงวัย",
     R"(pp_special_code between "1B203" and "1B245" and  substring(pp_special_code,1,3)="1B2" and substring(pp_special_code,5,1) in("3","4","5")  )"},
    {ChecklistId::TSpecial_pp_edit_4_f, 6, "6.การตรวจคัดกรองภาวะออทิสติกด้วยเครื่องมือ TDAS",
     R"(pp_special_code in("1B800","1B801","1B802","1B803","1B810","1B811","1B812","1B813","1B814") )"},
    {ChecklistId::TSpecial_pp_edit_5_f, 1, "1. ผู้มีปัญหาสุรา",
     R"(pp_special_code in("1B600","1B601","1B602","1B603","1B604","1B609","1B610","1B611","1B612") )"},
    {ChecklistId::TSpecial_pp_edit_5_f, 2, "2. พฤติกรรมการดื่มสุรา",
     R"(pp_special_code in("1B620","1B621","1B622","1B623","1B630","1B631","1B632","1B633","1B640","1B641","1B642","1B643","1B650","1B651","1B652","1B653","1C00") )"},
    {ChecklistId::TSpecial_pp_edit_6_f, 1, "1. การปรับเปลี่ยนพฤติกรรม",
     R"(pp_special_code in("1C21","1I20","1C00","1C01","1C10") )"},
    {ChecklistId::Tovst_community_service_edit_f, 1, "1. เยี่ยมกลุ่มป่วย โรคเรื้อรัง อื่นๆ",
     R"(ovst_community_service_type_code between "1A000" and "1A029")"},
    {ChecklistId::Tovst_community_service_edit_f, 2, "2.เยี่ยมหญิงตั้งครรภ์ / หลังคลอด",
     R"((ovst_community_service_type_code between "1A200" and "1A219"  or ovst_community_service_type_code in("1D02","1D12","1D13","1E00","1E01","1I05","1I06","1J10","1J24")))"},
    {ChecklistId::Tovst_community_service_edit_f, 3, "3.เยี่ยมทารกแรกเกิด",
     R"((ovst_community_service_type_name like"%แรกเกิด%" ))"},
    {ChecklistId::Tovst_community_service_edit_f, 4, "4.เยี่ยมผู้พิการ",
     R"(ovst_community_service_type_code between "1A30" and "1A39")"},
    {ChecklistId::Tovst_community_service_edit_f, 5, "5.เยี่ยมเด็ก 0-5 ปี และ 6-8 ปี",
     R"(ovst_community_service_type_code between "1A400" and "1A419")"},
    {ChecklistId::Tovst_community_service_edit_f, 6, "6.เยี่ยมกลุ่มวัยแรงงาน",
     R"(ovst_community_service_type_name like"%แรงงาน%")"},
    {ChecklistId::Tovst_community_service_edit_f, 7, "7.เยี่ยมผู้สูงอายุ",
     R"(ovst_community_service_type_code between "1A430" and "1A439")"},
    {ChecklistId::Tovst_community_service_edit_f, 8, "8.การตรวจคัดกรองความเสี่ยง หรือคัดกรองอื่นๆ",
     R"(ovst_community_service_type_code between "1B000" and "1B129")"},
    {ChecklistId::Tovst_community_service_edit_f, 9, "9.การให้บริการปรึกษา",
     R"(ovst_community_service_type_code between "1F00" and "1F29")"},
    {ChecklistId::Tovst_community_service_edit_f, 10, "10. ตรวจสุขภาพฟัน งานทันตกรรม",
     R"((ovst_community_service_type_name like"%ทัน%" or ovst_community_service_type_name like"%ฟัน%"))"},
    {ChecklistId::Tovst_community_service_edit_f, 11, "11. การให้คำแนะนำ / ความรู้ / สุขศึกษา",
     R"((ovst_community_service_type_name like"%ให้คำแนะนำ%"  or ovst_community_service_type_name like"%ให้ความรู้%"  or ovst_community_service_type_name like"%สุขศึกษา%" ))"},
    {ChecklistId::Tovst_community_service_edit_f, 12, "12. ตรวจสุขภาพนักเรียนประถม",
     R"(ovst_community_service_type_code like "1H%"  and ( ovst_community_service_type_name like "%ประถม%"  or         ovst_community_service_type_name not like "%มัธยม%" or         ovst_community_service_type_name like "%นักเรียน%" ))"},
    {ChecklistId::Tovst_community_service_edit_f, 13, "13. ตรวจสุขภาพนักเรียนมัธยม",
     R"(ovst_community_service_type_code like "1H%"  and  (ovst_community_service_type_name not like "%ประถม%" or        ovst_community_service_type_name like "%มัธยม%" ))"},
    {ChecklistId::Tovst_community_service_edit_f, 14, "14. เยี่ยมผู้ป่วยโรคจิต",
     R"(( ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรคจิต%"  or ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรควิตก%"  or ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรคซึม%"  or ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรคปัญญา%"  or ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรคลม%"  or ovst_community_service_type_name like"%พยายามฆ่า%"))"},
    {ChecklistId::Tovst_community_service_edit_f, 15, "15. บริการแพทย์แผนไทยที่บ้าน",
     R"(ovst_community_service_type_code like "1I%")"},
    {ChecklistId::Tovst_community_service_edit_2_f, 1, "1. ปรับเปลี่ยนพฤติกรรม",
     R"(ovst_community_service_type_code between "1C3" and "1C4")"},
};
    // clang-format on

    struct WindowRow {
        // checklistDefinition indexes the built vector by int(id), so each row must sit at the
        // position of its enum value. A row out of place would hand one window another window's
        // tabs.
        ChecklistId id;
        // Becomes the dialog's Qt object name.
        const char *className;
        // Becomes the dialog's window title.
        const char *caption;
        // Caption of the group box that frames the tab pages.
        const char *groupCaption;
        // Picks which of the two catalogue singletons the definition points at.
        ChecklistCatalogue::Kind catalogue;
        // For example, {50, 26, true, true} on the first window gives 50-pixel rows and 26-pixel
        // tabs, and the window opens maximised. The smoking and first community-service windows
        // have resizable false, so they get a fixed size.
        ChecklistLayout layout; // row height, tab thickness, maximised, resizable
        // True only for TSpecial_pp_edit_2_f. The window shows the formula button when this is
        // set.
        bool offersIcd10Formula;
    };

    // In ChecklistId order.
    // clang-format off
constexpr WindowRow kWindowRows[] = {
    {ChecklistId::TSpecial_pp_edit_f, "TSpecial_pp_edit_f", "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค", "งานที่ให้บริการ",
     ChecklistCatalogue::Kind::PpSpecialType, {50, 26, true, true}, false},
    {ChecklistId::TSpecial_pp_edit_2_f, "TSpecial_pp_edit_2_f", "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค (ผู้สูงอายุ)", "งานที่ให้บริการผู้สูงอายุ",
     ChecklistCatalogue::Kind::PpSpecialType, {40, 40, false, true}, true},
    {ChecklistId::TSpecial_pp_edit_3_f, "TSpecial_pp_edit_3_f", "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค (การสูบบุหรี่)", "การบันทึกพฤติกรรมสูบบุหรี่",
     ChecklistCatalogue::Kind::PpSpecialType, {40, 50, false, false}, false},
    {ChecklistId::TSpecial_pp_edit_4_f, "TSpecial_pp_edit_4_f", "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค (พัฒนาการเด็ก)", "การบันทึกพัฒนาการเด็ก",
     ChecklistCatalogue::Kind::PpSpecialType, {40, 50, false, true}, false},
    {ChecklistId::TSpecial_pp_edit_5_f, "TSpecial_pp_edit_5_f", "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค (คัดกรองสุรา)", "การบันทึกปัญหาสุรา",
     ChecklistCatalogue::Kind::PpSpecialType, {40, 50, false, true}, false},
    {ChecklistId::TSpecial_pp_edit_6_f, "TSpecial_pp_edit_6_f", "Special_pp_edit_6_f", "NCDs Remission",
     ChecklistCatalogue::Kind::PpSpecialType, {40, 50, false, true}, false},
    {ChecklistId::Tovst_community_service_edit_f, "Tovst_community_service_edit_f", "ovst_community_service_edit_f", "งานที่ให้บริการ COMUNITY SERVICE",
     ChecklistCatalogue::Kind::CommunityServiceType, {40, 40, false, false}, false},
    {ChecklistId::Tovst_community_service_edit_2_f, "Tovst_community_service_edit_2_f", "ovst_community_service_edit_2_f", "งานที่ให้บริการ COMUNITY SERVICE",
     ChecklistCatalogue::Kind::CommunityServiceType, {40, 40, false, true}, false},
};
    // clang-format on

    QString text(const char *utf8)
    {
        // The literals in both tables are UTF-8 bytes, including the Thai captions and conditions.
        // fromUtf8 keeps them intact, where a Latin-1 conversion would garble them.
        return QString::fromUtf8(utf8);
    }

    // Produces one definition per WindowRow, in kWindowRows order. It runs only once, from the
    // static initialiser in checklistDefinition.
    std::vector<ChecklistDefinition> buildDefinitions()
    {
        std::vector<ChecklistDefinition> definitions;
        for (const WindowRow &w : kWindowRows) {
            ChecklistDefinition d;
            d.id = w.id;
            d.className = text(w.className);
            d.caption = text(w.caption);
            d.groupCaption = text(w.groupCaption);
            // Both catalogues are function-local statics, so the stored pointer stays valid for
            // the program's life. Comparing catalogue pointers also tells the two kinds apart.
            d.catalogue = w.catalogue == ChecklistCatalogue::Kind::PpSpecialType
                ? &ppSpecialTypeCatalogue()
                : &communityServiceTypeCatalogue();
            d.layout = w.layout;
            d.offersIcd10Formula = w.offersIcd10Formula;
            // Scans every tab row for each window. Tabs therefore keep the relative order they
            // have in kTabRows, and a window with no matching rows gets an empty tab list.
            for (const TabRow &t : kTabRows) {
                if (t.window == w.id)
                    d.tabs.append({ text(t.caption), text(t.condition) });
            }
            // Moving avoids copying the tab list. The local d is not used again.
            definitions.push_back(std::move(d));
        }
        // Only this window gets select-all boxes, on its tabs 11, 12 and 13; every other
        // definition keeps an empty list. The indexing relies on kWindowRows being in ChecklistId
        // order. Each entry gives the tab number and the object names of the tick-all and grey-all
        // boxes.
        definitions[int(ChecklistId::TSpecial_pp_edit_2_f)].selectAllBoxes = {
            { 11, QStringLiteral("CheckAll"), QStringLiteral("UnCheck") },
            { 12, QStringLiteral("CheckAll_12"), QStringLiteral("UnCheck_12") },
            { 13, QStringLiteral("CheckAll_13"), QStringLiteral("UnCheck_13") },
        };
        // Holds 8 definitions, one per ChecklistId value, indexed by the enum's integer.
        return definitions;
    }

} // namespace

// Built once on first call. C++ makes that initialisation thread-safe, and every call returns the
// same object.
const ChecklistCatalogue &ppSpecialTypeCatalogue()
{
    // Designated initialisers must follow the member order of ChecklistCatalogue: kind, table,
    // keyField, tickField, nameField, visitTable.
    static const ChecklistCatalogue catalogue { .kind = ChecklistCatalogue::Kind::PpSpecialType,
        .table = QStringLiteral("pp_special_type"),
        .keyField = QStringLiteral("pp_special_type_id"),
        .tickField = QStringLiteral("pp_special_code"),
        .nameField = QStringLiteral("pp_special_type_name"),
        .visitTable = QStringLiteral("pp_special") };
    // Callers keep this reference or its address, as the definitions do.
    return catalogue;
}

// Built once on first call like the other catalogue. It has the same layout, with the
// community-service table and columns.
const ChecklistCatalogue &communityServiceTypeCatalogue()
{
    static const ChecklistCatalogue catalogue { .kind = ChecklistCatalogue::Kind::CommunityServiceType,
        .table = QStringLiteral("ovst_community_service_type"),
        .keyField = QStringLiteral("ovst_community_service_type_id"),
        .tickField = QStringLiteral("ovst_community_service_type_code"),
        .nameField = QStringLiteral("ovst_community_service_type_name"),
        .visitTable = QStringLiteral("ovst_community_service") };
    // Returns the same object each time.
    return catalogue;
}

// The first call builds all definitions, and later calls share them.
const ChecklistDefinition &checklistDefinition(ChecklistId id)
{
    static const std::vector<ChecklistDefinition> definitions = buildDefinitions();
    // at() throws std::out_of_range if id's integer value falls outside the vector.
    return definitions.at(int(id));
}

// Lists the ids in kWindowRows order, which is also enum order.
QList<ChecklistId> allChecklists()
{
    QList<ChecklistId> ids;
    for (const WindowRow &w : kWindowRows)
        ids.append(w.id);
    return ids;
}

// tab counts from 1 and must lie between 1 and the number of the definition's tabs. For
// TSpecial_pp_edit_2_f tab 3 the result is "select * from pp_special_type  where pp_special_code
// in(…)".
QString checklistTabQuery(const ChecklistDefinition &definition, int tab)
{
    // The two-argument arg() substitutes %1 and %2 in a single pass and does not rescan the
    // inserted text. The '%' wildcards in like patterns therefore reach the database unchanged.
    return QStringLiteral("select * from %1  where %2")
        .arg(definition.catalogue->table, definition.tabs.at(tab - 1).condition);
}

} // namespace vintrak

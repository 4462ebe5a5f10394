program string_replace;
uses SysUtils, StrUtils, DateUtils, Math;
var
  s: string;
begin
  s := 'select * from "ovst" where vn = "660101"';
  WriteLn(StringReplace(s, '"', '''', [rfReplaceAll]));
  WriteLn(StringReplace(s, '"', '''', []));
  WriteLn(StringReplace('aaa', 'aa', 'a', [rfReplaceAll]));
  WriteLn(StringReplace('aaa', 'a', 'aa', [rfReplaceAll]));
  WriteLn(StringReplace('Hello hello HELLO', 'hello', 'bye', [rfReplaceAll, rfIgnoreCase]));
  WriteLn(StringReplace('two  blanks', ' ', '_', [rfReplaceAll]));
  WriteLn(ReplaceStr('a-b-c', '-', '+'));
end.

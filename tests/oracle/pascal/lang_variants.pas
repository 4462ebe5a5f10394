{ Variants: holding numbers, texts and Booleans; arithmetic across them; Null and Unassigned tests. }
program lang_variants;
uses SysUtils, Variants;
var
  v, w: Variant;
  i: Integer;
  s: string;
  d: Double;
begin
  v := 10;
  w := 32;
  WriteLn(Integer(v + w), ' ', Integer(v * w), ' ', Integer(w div v), ' ', Integer(w mod v));
  v := 'abc';
  w := 'def';
  s := v + w;
  WriteLn(s);
  v := 2.5;
  d := v * 2;
  WriteLn(d:0:2);
  v := True;
  if v then WriteLn('true variant');
  v := Null;
  WriteLn(VarIsNull(v), ' ', VarIsEmpty(v));
  v := Unassigned;
  WriteLn(VarIsNull(v), ' ', VarIsEmpty(v));
  v := 7;
  i := v;
  s := v;
  WriteLn(i + 1, ' ', s + '!');
  v := '123';
  i := v;
  WriteLn(i * 2);
  v := 5;
  WriteLn(v = 5, ' ', v > 3, ' ', v < 3, ' ', v <> 5);
  v := 'text';
  WriteLn(v = 'text', ' ', VarToStr(v), ' ', VarToStr(Null), '|');
  v := 3;
  w := v;
  w := w + 1;
  WriteLn(Integer(v), ' ', Integer(w));
end.

{ Variants: comparing with a one-character literal, VarIsNumeric of a Boolean, Write of a variant. }
program lang_variant_text;
uses SysUtils, Variants;
var
  V, W: Variant;
begin
  V := 5;
  WriteLn(V = '5', ' ', V = 5, ' ', V <> '5');
  V := 53;
  WriteLn(V = '5', ' ', V = '53');
  V := 'x';
  WriteLn(V = 'x', ' ', V = 'y');
  WriteLn(VarIsNumeric(True), ' ', VarIsNumeric(1), ' ', VarIsNumeric('1'), ' ', VarIsNumeric(1.5));
  V := 2.5;
  WriteLn(V);
  W := True;
  WriteLn(W, ' ', V, '|');
  V := 10;
  WriteLn(V, ' ', V / 4);
  V := 'text';
  WriteLn(V);
  V := 1e20;
  WriteLn(V);
  V := 0.1 + 0.2;
  WriteLn(V);
end.

{ Type casts between ordinal types, to and from characters, and the narrowing of integer casts. }
program lang_typecasts;
type
  TLevel = (Low_, Mid, High_);
var
  i: Integer;
  c: Char;
  b: Boolean;
  level: TLevel;
  x: Double;
begin
  c := 'A';
  i := Integer(c);
  WriteLn(i, ' ', Char(i + 1), ' ', Char(97), ' ', Ord(Char(66)));
  b := Boolean(1);
  WriteLn(b, ' ', Boolean(0), ' ', Integer(True), ' ', Integer(False));
  level := TLevel(2);
  WriteLn(Ord(level), ' ', Ord(TLevel(0)), ' ', Integer(Mid));
  WriteLn(Byte(300), ' ', ShortInt(200), ' ', Word(70000), ' ', SmallInt(40000));
  x := Integer(7) / 2;
  WriteLn(x:0:1, ' ', Trunc(x), ' ', Round(x));
  i := Ord('z') - Ord('a');
  WriteLn(i, ' ', Chr(Ord('a') + i div 2));
end.

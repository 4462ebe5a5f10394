{ What is copied and what is shared: records and static arrays copy, dynamic arrays and objects share. }
program lang_copy_semantics;
type
  TRow = array[1..3] of Integer;
  TRecord = record
    Row: TRow;
    Tags: array of string;
    Title: string;
  end;
  THolder = class
    Data: TRow;
  end;
var
  a, b: TRecord;
  rows: array[1..2] of TRow;
  dyn, alias: array of TRecord;
  h1, h2: THolder;
  r: TRow;

procedure Change(row: TRow);
begin
  row[1] := -1;
end;

procedure ChangeVar(var row: TRow);
begin
  row[1] := -1;
end;

begin
  a.Row[1] := 1; a.Row[2] := 2; a.Row[3] := 3;
  SetLength(a.Tags, 1);
  a.Tags[0] := 'shared';
  a.Title := 'a';
  b := a;
  b.Row[1] := 100;
  b.Title := 'b';
  b.Tags[0] := 'changed through b';
  WriteLn(a.Row[1], ' ', b.Row[1], ' ', a.Title, ' ', b.Title, ' ', a.Tags[0]);
  rows[1] := a.Row;
  rows[2] := rows[1];
  rows[2][2] := 0;
  WriteLn(rows[1][2], ' ', rows[2][2]);
  Change(rows[1]);
  WriteLn(rows[1][1]);
  ChangeVar(rows[1]);
  WriteLn(rows[1][1]);
  SetLength(dyn, 2);
  dyn[0] := a;
  alias := dyn;
  alias[0].Title := 'via alias';
  WriteLn(dyn[0].Title, ' ', a.Title);
  h1 := THolder.Create;
  h1.Data := a.Row;
  h2 := h1;
  h2.Data[3] := 33;
  r := h1.Data;
  r[3] := 0;
  WriteLn(h1.Data[3], ' ', r[3]);
  h1.Free;
end.
